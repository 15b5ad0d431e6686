// String-table numbers of the section and key names of ORVIKO.INI and of product files. The
// names themselves live only in the string library; code refers to them by these numbers.
#pragma once

namespace profilename {

// General settings.
inline constexpr unsigned kSettings = 11000;
// The constant itself loads nothing. Passing it to a ProfileFile or ProfileChange method builds a
// ProfileName, which loads the text then, so SetStringLibrary must have run first. For a number
// the library lacks, a notice box appears and the name becomes "# Error #", so a read looks for a
// key of that name.
inline constexpr unsigned kStartSeries = 11001;
inline constexpr unsigned kPresentation = 11010;
inline constexpr unsigned kPresentationInteractive = 11011;
inline constexpr unsigned kPresentationRestricted = 11012;
inline constexpr unsigned kPresentationMacro = 11013;
inline constexpr unsigned kShowBulletins = 11020;
inline constexpr unsigned kDebug = 11030;
inline constexpr unsigned kImageLimit = 11050;
inline constexpr unsigned kDisplayOnly = 11060;
inline constexpr unsigned kDeleteOld = 11070;

// The macro presentation.
inline constexpr unsigned kMacro = 11100;
// Passed by number, a prefix names just the bare prefix. The full key has to be composed as text
// first and handed to ProfileName as a ResString or string.
inline constexpr unsigned kMacroSeriesPrefix = 11102;
inline constexpr unsigned kMacroTimePrefix = 11103;

// Drawing method.
inline constexpr unsigned kDrawing = 11200;
inline constexpr unsigned kDrawingOptimise = 11201;
inline constexpr unsigned kDrawingCheck = 11211;
inline constexpr unsigned kDrawingZoomMethod = 11221;
inline constexpr unsigned kDrawingBuffering = 11222;

// Communication.
inline constexpr unsigned kTransfer = 11300;
inline constexpr unsigned kTransferCommand = 11301;
inline constexpr unsigned kTransferParameters = 11302;
inline constexpr unsigned kTransferDownloadDir = 11303;
inline constexpr unsigned kTransferWait = 11305;
inline constexpr unsigned kTransferInterval = 11311;
inline constexpr unsigned kTransferPrevious = 11312;
inline constexpr unsigned kTransferAskSeries = 11320;

// The series catalogue.
inline constexpr unsigned kCatalogue = 11600;
// GetInt keeps 16 signed bits, so a stored 40000 would read as -25536. GetIntInRange reads the
// whole number and returns nothing when it is out of range, which callers must tell apart from the
// default given for a missing key.
inline constexpr unsigned kCatalogueCount = 11601;
// Numbered entries and their count agree after a crash only when written through one
// ProfileChange, since separate Put calls are separate file replacements. Until Commit, reads
// still give the old values.
inline constexpr unsigned kCatalogueSeriesPrefix = 11611;
inline constexpr unsigned kCatalogueOwnCount = 11621;
inline constexpr unsigned kCatalogueOwnPrefix = 11622;
inline constexpr unsigned kCatalogueImagesBase = 11631;
inline constexpr unsigned kCatalogueBackgroundsBase = 11632;
inline constexpr unsigned kCatalogueForegroundsBase = 11633;
inline constexpr unsigned kCatalogueProductLists = 11641;
inline constexpr unsigned kCatalogueUpdates = 11642;

// A series section: the prefix before "." and the identifier, and its keys.
inline constexpr unsigned kSeriesSectionPrefix = 11700;
// These keys belong to a section whose name is composed at run time. Reads and writes take it
// bare, as "Sarja.SAT", while DeleteSection needs "[Sarja.SAT]" in the exact case.
inline constexpr unsigned kSeriesDescription = 11701;
inline constexpr unsigned kSeriesImageDir = 11710;
inline constexpr unsigned kSeriesLayerDir = 11720;
inline constexpr unsigned kSeriesBackground = 11721;
inline constexpr unsigned kSeriesForeground = 11722;
inline constexpr unsigned kSeriesShowNewest = 11731;
inline constexpr unsigned kSeriesInterval = 11732;
inline constexpr unsigned kSeriesAutoStart = 11733;
inline constexpr unsigned kSeriesZoom = 11740;
inline constexpr unsigned kSeriesZoomX = 11741;
inline constexpr unsigned kSeriesZoomY = 11742;
inline constexpr unsigned kSeriesSize = 11743;
inline constexpr unsigned kSeriesTwoWindows = 11744;
inline constexpr unsigned kSeriesTextWindow = 11745;
inline constexpr unsigned kSeriesTextX = 11746;
inline constexpr unsigned kSeriesTextY = 11747;
inline constexpr unsigned kSeriesTextWidth = 11748;
inline constexpr unsigned kSeriesTextHeight = 11749;
inline constexpr unsigned kSeriesTextFont = 11751;
inline constexpr unsigned kSeriesTextSize = 11752;
inline constexpr unsigned kSeriesColour = 11753;

// A directory section: the prefix before "." and the directory name, and its keys.
inline constexpr unsigned kDirectorySectionPrefix = 11900;
inline constexpr unsigned kDirectoryKeepBy = 11910;
inline constexpr unsigned kDirectoryKeepByAge = 11911;
inline constexpr unsigned kDirectoryKeepByCount = 11912;
inline constexpr unsigned kDirectoryKeep = 11920;
// GetText returns at most 254 characters, so a longer stored name comes back cut.
inline constexpr unsigned kDirectoryLastFile = 11930;
inline constexpr unsigned kDirectoryFetchCount = 11940;

// Product files.
inline constexpr unsigned kProduct = 12000;
// ProfileChange and DeleteSection act on ORVIKO.INI alone, so keys of a product file go through a
// ProfileFile opened with that file's name.
inline constexpr unsigned kProductSeries = 12001;
inline constexpr unsigned kProductSections = 12010;

}  // namespace profilename
