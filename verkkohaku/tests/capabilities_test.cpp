// The capabilities of both WMS versions as services write them: the layer found wherever it
// sits, with what it inherits; an exception report told apart; a document that declares
// entities refused before any is expanded; broken and deep documents refused.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "verkkohaku/capabilities.h"

namespace {

using Outcome = verkkohaku::CapabilitiesResult::Outcome;

// As a GeoServer or MapServer writes 1.3.0: the time dimension on a group, CRSs on every level.
constexpr const char kVersion130[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<WMS_Capabilities version="1.3.0" xmlns="http://www.opengis.net/wms" xmlns:xlink="http://www.w3.org/1999/xlink">
  <Service><Name>WMS</Name><Title>Säätutkat</Title></Service>
  <Capability>
    <Request>
      <GetCapabilities><Format>text/xml</Format></GetCapabilities>
      <GetMap><Format>image/png</Format><Format>image/jpeg</Format>
        <DCPType><HTTP><Get><OnlineResource xlink:href="http://example.org/wms?"/></Get></HTTP></DCPType></GetMap>
    </Request>
    <Layer>
      <Title>Kaikki</Title>
      <CRS>EPSG:4326</CRS><CRS>EPSG:3857</CRS>
      <Layer queryable="1">
        <Name>Radar</Name><Title>Tutkat</Title>
        <CRS>EPSG:3067</CRS>
        <Dimension name="time" units="ISO8601" default="2027-01-04T12:00:00Z" nearestValue="0">
          2027-01-04T10:00:00Z/2027-01-04T12:00:00Z/PT5M
        </Dimension>
        <Style><Name>raster</Name><Title>Raaka</Title><LegendURL><Format>image/png</Format></LegendURL></Style>
        <Layer><Name>Radar:suomi_dbz_eureffin</Name><Title>Heijastavuus</Title>
          <Style><Name>dbz</Name></Style></Layer>
        <Layer><Name>Radar:omat_ajat</Name><Title>Omat ajat</Title>
          <Dimension name="TIME" units="ISO8601">2027-01-04T11:00:00Z,2027-01-04T11:30:00Z</Dimension></Layer>
      </Layer>
      <Layer><Name>kartta</Name><Title>Kartta</Title></Layer>
    </Layer>
  </Capability>
</WMS_Capabilities>
)";

// 1.1.1 with its DOCTYPE and internal subset (element declarations only), the dimension
// declared on the parent and its extent on the child.
constexpr const char kVersion111[] = R"(<?xml version='1.0' encoding="ISO-8859-1" standalone="no" ?>
<!DOCTYPE WMT_MS_Capabilities SYSTEM "http://schemas.opengis.net/wms/1.1.1/WMS_MS_Capabilities.dtd"
 [
 <!ELEMENT VendorSpecificCapabilities EMPTY>
 ]>
<WMT_MS_Capabilities version="1.1.1">
<Service><Name>OGC:WMS</Name><Title>Tutka</Title></Service>
<Capability>
  <Request><GetMap><Format>image/png</Format></GetMap></Request>
  <Layer>
    <Name>juuri</Name><Title>Juuri</Title>
    <SRS>EPSG:4326 EPSG:3067</SRS>
    <Dimension name="time" units="ISO8601"/>
    <Layer><Name>mstutka</Name><Title>Tutka</Title>
      <Extent name="time" default="2027-01-04T12:10:00Z" nearestValue="0">2027-01-04T12:00:00Z/2027-01-04T12:10:00Z/PT5M</Extent>
    </Layer>
  </Layer>
</Capability>
</WMT_MS_Capabilities>
)";

// The layer asked for sits two levels below the root and declares only a title and a style of its
// own, so its CRSs, time and second style can come only from the layers around it.
TEST(CapabilitiesTest, ALayerOfVersion130InheritsTheTimeAndTheCrsOfItsGroup) {
  const auto found = verkkohaku::ParseCapabilities(kVersion130, "Radar:suomi_dbz_eureffin");
  ASSERT_EQ(found.outcome, Outcome::Found) << found.message;
  EXPECT_EQ(found.version, "1.3.0");
  EXPECT_EQ(found.layer.title, "Heijastavuus");
  // The vector is compared in order: the group's EPSG:3067 comes first, then the two of the root
  // layer, so the nearest declaration leads and each level keeps its document order.
  EXPECT_EQ(found.layer.crs, (std::vector<std::string>{"EPSG:3067", "EPSG:4326", "EPSG:3857"}));
  // The layer's own style stands before the one inherited from the group, so code that takes the
  // first entry gets the more specific style.
  EXPECT_EQ(found.layer.styles, (std::vector<std::string>{"dbz", "raster"}));
  EXPECT_TRUE(found.layer.time.present);
  // In the document the extent stands on a line of its own with indentation around it; the values
  // must come out trimmed, or splitting them at the slashes would give a first instant with blanks
  // in front.
  EXPECT_EQ(found.layer.time.values, "2027-01-04T10:00:00Z/2027-01-04T12:00:00Z/PT5M");
  EXPECT_EQ(found.layer.time.defaultValue, "2027-01-04T12:00:00Z");
  // Only the formats under GetMap count: the text/xml of GetCapabilities and the image/png of the
  // style's legend must not appear here as well.
  EXPECT_EQ(found.formats, (std::vector<std::string>{"image/png", "image/jpeg"}));

  // This layer writes its dimension as TIME where the group has "time". The name is matched
  // without regard to case, and the layer's own list replaces the inherited period instead of
  // being joined to it.
  const auto own = verkkohaku::ParseCapabilities(kVersion130, "Radar:omat_ajat");
  ASSERT_EQ(own.outcome, Outcome::Found);
  EXPECT_EQ(own.layer.time.values, "2027-01-04T11:00:00Z,2027-01-04T11:30:00Z");

  // kartta is a sibling of the Radar group, not a child, so the group's dimension must not leak to
  // it when the walk leaves the group.
  const auto map = verkkohaku::ParseCapabilities(kVersion130, "kartta");
  ASSERT_EQ(map.outcome, Outcome::Found);
  EXPECT_FALSE(map.layer.time.present);

  // The name differs from an existing one only in its middle part; a sound document without the
  // layer is NoSuchLayer, which is told apart from a broken or refused one.
  EXPECT_EQ(verkkohaku::ParseCapabilities(kVersion130, "Radar:suomi_rr_eureffin").outcome, Outcome::NoSuchLayer);
}

// The DOCTYPE here has an internal subset holding just an element declaration, and it must pass:
// what gets a document refused in the cases further down is an entity declaration, not a DOCTYPE
// as such.
TEST(CapabilitiesTest, ALayerOfVersion111TakesItsExtentWithTheDimensionDeclaredAbove) {
  const auto found = verkkohaku::ParseCapabilities(kVersion111, "mstutka");
  ASSERT_EQ(found.outcome, Outcome::Found) << found.message;
  EXPECT_EQ(found.version, "1.1.1");
  // Version 1.1.1 may put several codes in one SRS element, separated by blanks; "EPSG:4326
  // EPSG:3067" has to become two entries.
  EXPECT_EQ(found.layer.crs, (std::vector<std::string>{"EPSG:4326", "EPSG:3067"}));
  // The parent's Dimension is empty and the child has only an Extent, so neither element alone
  // gives a usable time: the values and the default come from the Extent.
  EXPECT_TRUE(found.layer.time.present);
  EXPECT_EQ(found.layer.time.values, "2027-01-04T12:00:00Z/2027-01-04T12:10:00Z/PT5M");
  EXPECT_EQ(found.layer.time.defaultValue, "2027-01-04T12:10:00Z");
}

TEST(CapabilitiesTest, AnExceptionReportGivesTheServicesWords) {
  const auto report = verkkohaku::ParseCapabilities(
      R"(<?xml version="1.0"?><ServiceExceptionReport version="1.3.0" xmlns="http://www.opengis.net/ogc">
         <ServiceException code="LayerNotDefined">Could not find layer   Radar:x</ServiceException></ServiceExceptionReport>)",
      "Radar:x");
  EXPECT_EQ(report.outcome, Outcome::ServiceException);
  // The message is the code, a colon and the text, with the three blanks inside the service's
  // sentence drawn together into one so that it fits a single line.
  EXPECT_EQ(report.message, "LayerNotDefined: Could not find layer Radar:x");
}

// The document is a std::string and not a pointer, because some cases are built at run time and
// the row must own their text.
struct RefusedCase {
  const char* what;
  std::string document;
  Outcome outcome;
};

// The layers are opened one inside the other and closed only at the end, so nestedLayers(3) holds
// t0, t1 and t2 with t2 the deepest; the last name is always one less than the depth.
std::string nestedLayers(int depth) {
  std::string document = "<WMS_Capabilities version=\"1.3.0\"><Capability>";
  for (int i = 0; i < depth; ++i) document += "<Layer><Name>t" + std::to_string(i) + "</Name>";
  for (int i = 0; i < depth; ++i) document += "</Layer>";
  return document + "</Capability></WMS_Capabilities>";
}

TEST(CapabilitiesTest, HostileAndBrokenDocumentsAreRefusedQuickly) {
  const RefusedCase cases[] = {
      {"entity bomb", R"(<?xml version="1.0"?><!DOCTYPE WMS_Capabilities [
         <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
         <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
         <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
         <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
         <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
         <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
         <!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
       ]><WMS_Capabilities version="1.3.0"><Capability><Layer><Name>t</Name><Title>&g;</Title>
       <Dimension name="time">&g;</Dimension></Layer></Capability></WMS_Capabilities>)",
       Outcome::Refused},
      {"external entity", R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY ulkoa SYSTEM "file:///etc/passwd">]>
       <WMS_Capabilities><Capability><Layer><Name>t</Name><Title>&ulkoa;</Title></Layer></Capability></WMS_Capabilities>)",
       Outcome::Refused},
      {"parameter entities", R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY % p "<!ENTITY q 'qqqqqqqqqq'>"> %p; %p; %p;]>
       <WMS_Capabilities><Capability><Layer><Name>t</Name></Layer></Capability></WMS_Capabilities>)",
       Outcome::Refused},
      {"cut off", std::string(kVersion130).substr(0, 900), Outcome::Malformed},
      {"not XML", "Palvelu on poissa käytöstä", Outcome::Malformed},
      {"an HTML page", "<html><body>Palvelu on poissa käytöstä</body></html>", Outcome::NotCapabilities},
      {"another document", "<?xml version=\"1.0\"?><html><body>Virhe</body></html>", Outcome::NotCapabilities},
      {"empty", "", Outcome::Malformed},
      {"layers nested too deep", nestedLayers(100), Outcome::Refused},
  };
  // The layer asked for is "t", which the three entity documents do contain, so their refusal
  // cannot be mistaken for a missing layer. The deeply nested document has t0 onwards but no plain
  // t, and still must give Refused and not NoSuchLayer.
  for (const RefusedCase& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const auto result = verkkohaku::ParseCapabilities(c.document, "t");
    EXPECT_EQ(result.outcome, c.outcome) << c.what << ": " << result.message;
    // The outcome alone would not show whether the entities had been expanded first; the bound of
    // one second on a steady clock does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
  }
  // The other side of the depth limit: 60 levels are still read where 100 are refused. Asking for
  // t59, the innermost, makes the search go all the way down.
  EXPECT_EQ(verkkohaku::ParseCapabilities(nestedLayers(60), "t59").outcome, Outcome::Found);
}

}  // namespace
