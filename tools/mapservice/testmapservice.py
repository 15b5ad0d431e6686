#!/usr/bin/python3
"""testmapservice: a small OGC WMS (1.1.1 and 1.3.0) for the tests and the demo of verkkohaku.

It behaves as the public map services do, faults included: capabilities of both versions with
each form of the TIME dimension (start/end/period with and without milliseconds, an irregular
list, several intervals with gaps, "current" as the end, a dimension inherited from a group),
per-layer capabilities documents, ETag and Last-Modified with 304 answers, gzip, and GetMap
pictures that change with TIME. Layers with fault names answer as broken services do; MapServer
(Debian's mapserv) runs behind /mapserver as a CGI program over time-stamped rasters.

    /usr/bin/python3 testmapservice.py [--port N] [--log FILE] [--now EPOCH] [--delay-ms N]
                                       [--mapserver DIRECTORY] [--tls PEM]

The first line on standard output is "PORT n", the port it listens on (127.0.0.1; --port 0,
the default, takes a free one). Every request is a JSON line in the log. The clock is the real
one unless --now freezes it; GET /_ohjaus/nyt?t=EPOCH sets it, ?siirto=SECONDS moves it on.
With --tls it speaks HTTPS with the certificate and key of the PEM file. Standard library only.
"""

import argparse
import email.utils
import gzip
import hashlib
import http.server
import json
import math
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib

STEP = 300  # the radar's five minutes
INSTANTS = 24
DELAY = 300  # the newest frame lies this much behind the clock, as a real service's

# Layers and how their TIME dimension is published. The fault layers publish the plain form.
TIME_LAYERS = {
    "tutka": "interval",
    "tutka_ms": "interval_ms",
    "lista": "list",
    "jaksot": "intervals",
    "nykyinen": "current",
    "perinta": "inherited",
    "siirretty": "interval",
}
FAULT_LAYERS = ["poikkeus", "aukko", "html", "vaaratyyppi", "katkaistu", "tyhja", "vaarakoko", "jumi",
                "ylikuormitus", "liikaa", "suuri", "suuri_virta"]
MAP_LAYER = "kartta"
# Paths whose first part names a fault of the capabilities request itself.
PATH_FAULTS = {"pommi", "vaaraohjaus"}
# A picture over the client's 16 MB bound: with its length, and streamed without one, so long
# that no socket buffer could take it all.
LARGE = 17_000_000
ENDLESS = 200_000_000


def png(width, height, rows, palette, transparent_first):
    """A palette PNG: rows of palette indexes, entry 0 transparent when asked."""
    def chunk(kind, data):
        return struct_pack(len(data)) + kind + data + struct_pack(zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 3, 0, 0, 0])
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    out += chunk(b"PLTE", bytes(c for colour in palette for c in colour))
    if transparent_first:
        out += chunk(b"tRNS", b"\0")
    return out + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")


def struct_pack(value):
    return value.to_bytes(4, "big")


RAIN_PALETTE = [(255, 255, 255), (160, 230, 160), (60, 190, 60), (20, 140, 20), (240, 240, 60),
                (250, 170, 40), (230, 60, 40), (170, 20, 120)]
# A layer takes the colours of the frame it lies under, which holds the sixteen standard colours:
# the map is drawn in them, so that it keeps its look under any frame.
MAP_PALETTE = [(0, 0, 128), (0, 128, 0), (128, 128, 0), (0, 128, 128), (128, 128, 128)]


def rain_rows(seed, instant, width, height):
    """Rain cells with ragged edges that drift east and swell with time: a loop looks like weather."""
    cells = []
    for k in range(6):
        phase = (seed * 7 + k * 13) % 97
        x = ((phase * 0.011 + instant / 36000.0 * (0.6 + 0.1 * k)) % 1.3 - 0.15) * width
        y = (0.15 + 0.7 * ((phase * 37) % 100) / 100.0 + 0.05 * math.sin(instant / 5000.0 + k)) * height
        radius = (0.05 + 0.025 * ((phase * 11) % 5)) * min(width, height) * (1 + 0.3 * math.sin(instant / 3000.0 + k))
        peak = 0.35 + 0.65 * ((phase * 29) % 10) / 9.0
        cells.append((x, y, radius, peak, phase))
    rows = []
    for row in range(height):
        line = bytearray(width)
        for (x, y, radius, peak, phase) in cells:
            outer = radius * 1.3
            dy = row - y
            if abs(dy) >= outer:
                continue
            half = math.sqrt(outer * outer - dy * dy)
            for column in range(max(0, int(x - half)), min(width, int(x + half) + 1)):
                dx = column - x
                ragged = radius * (1 + 0.25 * math.sin(3 * math.atan2(dy, dx) + phase) + 0.08 * math.sin(0.9 * column + 0.7 * row))
                inside = 1.0 - (dx * dx + dy * dy) / (ragged * ragged)
                if inside <= 0:
                    continue
                level = int(inside * inside * peak * 7.99)
                if level > line[column]:
                    line[column] = level
        rows.append(line)
    return rows


def map_rows(width, height):
    """Sea, land in three shades by a coast line, and a grid of thin roads."""
    rows = []
    for row in range(height):
        line = bytearray(width)
        coast = width * (0.35 + 0.08 * math.sin(row / max(height, 1) * 9.0))
        for column in range(width):
            if column < coast:
                line[column] = 0
            else:
                line[column] = 1 + int(2.99 * (0.5 + 0.5 * math.sin(column * 0.013 + row * 0.007) * math.cos(row * 0.011)))
            if column > coast and (column % 64 == 0 or row % 64 == 0):
                line[column] = 4
        rows.append(line)
    return rows


def iso(epoch, milliseconds=False):
    text = time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(epoch))
    return text + (".000Z" if milliseconds else "Z")


class Clock:
    def __init__(self, frozen):
        self.lock = threading.Lock()
        self.frozen = frozen

    def now(self):
        with self.lock:
            return self.frozen if self.frozen is not None else time.time()

    def set(self, epoch):
        with self.lock:
            self.frozen = epoch

    def move(self, seconds):
        with self.lock:
            self.frozen = (self.frozen if self.frozen is not None else time.time()) + seconds


class Extents:
    """The instants of every layer at one moment of the clock, and how they are written."""

    def __init__(self, now):
        self.newest = int((now - DELAY) // STEP * STEP)
        self.now = now
        steps = [self.newest - k * STEP for k in range(INSTANTS - 1, -1, -1)]
        self.steps = steps
        self.listed = []
        at = self.newest - 22
        for k in range(INSTANTS):
            self.listed.insert(0, at)
            at -= (120, 180, 150)[k % 3]
        ten = 600
        self.first_run = [self.newest - (23 - k) * ten for k in range(0, 10)]
        self.second_run = [self.newest - (9 - k) * ten for k in range(0, 10)]

    def form(self, layer):
        return TIME_LAYERS.get(layer, "interval" if layer in FAULT_LAYERS else None)

    def values(self, layer):
        form = self.form(layer)
        if form in ("interval", "inherited"):
            return "%s/%s/PT5M" % (iso(self.steps[0]), iso(self.steps[-1]))
        if form == "interval_ms":
            return "%s/%s/PT5M" % (iso(self.steps[0], True), iso(self.steps[-1], True))
        if form == "list":
            return ",".join(iso(t) for t in self.listed)
        if form == "intervals":
            return "%s/%s/PT10M,%s/%s/PT10M" % (iso(self.first_run[0]), iso(self.first_run[-1]),
                                                iso(self.second_run[0]), iso(self.second_run[-1]))
        if form == "current":
            return "%s/current/PT5M" % iso(self.steps[0])
        return None

    def default(self, layer):
        if self.form(layer) == "current":
            return "current"
        return iso(self.newest, self.form(layer) == "interval_ms")

    def instants(self, layer):
        """Every instant the layer gives, as its TIME text is written."""
        form = self.form(layer)
        if form == "interval_ms":
            return {iso(t, True): t for t in self.steps}
        if form == "list":
            return {iso(t): t for t in self.listed}
        if form == "intervals":
            return {iso(t): t for t in self.first_run + self.second_run}
        if form == "current":
            # "current" is the wall clock, whatever the service's own clock says.
            last = int(max(self.now, time.time()) // STEP * STEP)
            return {iso(t): t for t in range(self.steps[0], last + 1, STEP)}
        return {iso(t): t for t in self.steps}

    def withheld(self, layer):
        """Instants a layer promises but will not give: the newest and one in the middle."""
        if layer != "aukko":
            return set()
        return {iso(self.steps[-1]), iso(self.steps[len(self.steps) // 2])}


def layer_xml_130(name, extents, with_time=True):
    title = name.replace("_", " ").capitalize()
    parts = ["<Layer queryable=\"1\"><Name>%s</Name><Title>%s</Title>" % (name, title),
             "<CRS>EPSG:3067</CRS><CRS>EPSG:4326</CRS><CRS>CRS:84</CRS>",
             "<EX_GeographicBoundingBox><westBoundLongitude>19</westBoundLongitude><eastBoundLongitude>32"
             "</eastBoundLongitude><southBoundLatitude>59</southBoundLatitude><northBoundLatitude>71"
             "</northBoundLatitude></EX_GeographicBoundingBox>"]
    values = extents.values(name) if with_time else None
    if values is not None:
        parts.append("<Dimension name=\"time\" units=\"ISO8601\" default=\"%s\" nearestValue=\"0\"%s>%s</Dimension>"
                     % (extents.default(name), " current=\"1\"" if extents.form(name) == "current" else "", values))
    parts.append("<Style><Name>oletus</Name><Title>Oletus</Title></Style></Layer>")
    return "".join(parts)


def layer_xml_111(name, extents):
    title = name.replace("_", " ").capitalize()
    parts = ["<Layer queryable=\"1\"><Name>%s</Name><Title>%s</Title>" % (name, title),
             "<SRS>EPSG:3067</SRS><SRS>EPSG:4326</SRS>",
             "<LatLonBoundingBox minx=\"19\" miny=\"59\" maxx=\"32\" maxy=\"71\"/>"]
    values = extents.values(name)
    if values is not None:
        parts.append("<Extent name=\"time\" default=\"%s\" nearestValue=\"0\">%s</Extent>" % (extents.default(name), values))
    parts.append("<Style><Name>oletus</Name><Title>Oletus</Title></Style></Layer>")
    return "".join(parts)


def capabilities(version, layers, extents, base):
    """The document for `layers` (names), of WMS `version`."""
    formats = "<Format>image/png</Format><Format>image/jpeg</Format>"
    online = "<DCPType><HTTP><Get><OnlineResource xmlns:xlink=\"http://www.w3.org/1999/xlink\" xlink:href=\"%s?\"/>" \
             "</Get></HTTP></DCPType>" % base
    if version == "1.1.1":
        body = "".join(layer_xml_111(name, extents) for name in layers if name != "perinta")
        if "perinta" in layers:
            # 1.1.1 declares the dimension on a group and gives the extent below it.
            body += ("<Layer><Name>ryhma</Name><Title>Ryhmä</Title>%s</Layer>" % layer_xml_111("perinta", extents))
        return ("<?xml version='1.0' encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                "<!DOCTYPE WMT_MS_Capabilities SYSTEM \"http://schemas.opengis.net/wms/1.1.1/WMS_MS_Capabilities.dtd\"\n"
                " [\n <!ELEMENT VendorSpecificCapabilities EMPTY>\n ]>\n"
                "<WMT_MS_Capabilities version=\"1.1.1\"><Service><Name>OGC:WMS</Name><Title>Testipalvelu</Title>"
                "</Service><Capability><Request><GetCapabilities><Format>application/vnd.ogc.wms_xml</Format>%s"
                "</GetCapabilities><GetMap>%s%s</GetMap></Request><Exception><Format>application/vnd.ogc.se_xml"
                "</Format></Exception><Layer><Title>Testipalvelu</Title><SRS>EPSG:3067</SRS>"
                "<Dimension name=\"time\" units=\"ISO8601\"/>%s</Layer></Capability></WMT_MS_Capabilities>\n"
                % (online, formats, online, body))
    body = "".join(layer_xml_130(name, extents) for name in layers if name != "perinta")
    if "perinta" in layers:
        group = layer_xml_130("ryhma", extents, with_time=False)
        inherited = "<Dimension name=\"time\" units=\"ISO8601\" default=\"%s\">%s</Dimension>" % (
            extents.default("perinta"), extents.values("perinta"))
        body += group.replace("<Style>", inherited + layer_xml_130("perinta", extents, with_time=False) + "<Style>", 1)
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<WMS_Capabilities version=\"1.3.0\" xmlns=\"http://www.opengis.net/wms\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><Service><Name>WMS</Name><Title>Testipalvelu</Title>"
            "</Service><Capability><Request><GetCapabilities><Format>text/xml</Format>%s</GetCapabilities>"
            "<GetMap>%s%s</GetMap></Request><Exception><Format>XML</Format></Exception>"
            "<Layer><Title>Testipalvelu</Title><CRS>EPSG:3067</CRS>%s</Layer></Capability></WMS_Capabilities>\n"
            % (online, formats, online, body))


ENTITY_BOMB = ("<?xml version=\"1.0\"?>\n<!DOCTYPE WMS_Capabilities [\n <!ENTITY a \"" + "a" * 64 + "\">\n"
               + "".join(" <!ENTITY %s \"%s\">\n" % (chr(98 + k), ("&%s;" % chr(97 + k)) * 16) for k in range(8))
               + "]>\n<WMS_Capabilities version=\"1.3.0\"><Capability><Layer><Name>pommi</Name><Title>&i;</Title>"
               "<Dimension name=\"time\" units=\"ISO8601\">&i;</Dimension></Layer></Capability></WMS_Capabilities>\n")


def exception_report(version, code, text):
    if version == "1.1.1":
        return ("application/vnd.ogc.se_xml",
                "<?xml version='1.0' encoding=\"UTF-8\" standalone=\"no\" ?>\n<ServiceExceptionReport version=\"1.1.1\">"
                "<ServiceException code=\"%s\">%s</ServiceException></ServiceExceptionReport>\n" % (code, text))
    return ("text/xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ServiceExceptionReport version=\"1.3.0\" "
            "xmlns=\"http://www.opengis.net/ogc\"><ServiceException code=\"%s\">%s</ServiceException>"
            "</ServiceExceptionReport>\n" % (code, text))


class MapServerBehind:
    """Debian's mapserv as a CGI program over a tile index of time-stamped rasters."""

    def __init__(self, directory, now):
        self.directory = os.path.abspath(directory)
        self.program = next((p for p in ("/usr/bin/mapserv", "/usr/lib/cgi-bin/mapserv") if os.access(p, os.X_OK)), None)
        newest = int((now - DELAY) // STEP * STEP)
        self.instants = [newest - k * STEP for k in range(11, -1, -1)]
        self.build()

    def build(self):
        os.makedirs(self.directory, exist_ok=True)
        names = []
        for k, instant in enumerate(self.instants):
            name = "t%02d.png" % k
            names.append(name)
            rows = rain_rows(3, instant, 200, 160)
            write(os.path.join(self.directory, name), png(200, 160, rows, RAIN_PALETTE, True))
            # 1 km pixels over 200 × 160 km of EPSG:3067, upper left at (300000, 7000000).
            write(os.path.join(self.directory, name[:-4] + ".pgw"), b"1000\n0\n0\n-1000\n300500\n6999500\n")
        run = dict(cwd=self.directory, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for stale in os.listdir(self.directory):
            if stale.startswith(("index.", "timeindex.")):
                os.remove(os.path.join(self.directory, stale))
        subprocess.run(["gdaltindex", "-t_srs", "EPSG:3067", "index.shp"] + names, **run)
        cases = " ".join("WHEN '%s' THEN '%s'" % (name, iso(t)) for name, t in zip(names, self.instants))
        subprocess.run(["ogr2ogr", "-dialect", "sqlite", "-sql",
                        "SELECT *, CASE location %s END AS time FROM \"index\"" % cases, "timeindex.shp", "index.shp"], **run)
        write(os.path.join(self.directory, "mapserver.conf"), b"CONFIG\n  ENV\n    MS_MAP_PATTERN \".\"\n  END\nEND\n")
        extent = "%s/%s/PT5M" % (iso(self.instants[0]), iso(self.instants[-1]))
        mapfile = """MAP
  NAME "testitutka"
  EXTENT 300000 6840000 500000 7000000
  SIZE 200 160
  PROJECTION "init=epsg:3067" END
  WEB
    METADATA
      "wms_title" "Testitutka"
      "wms_onlineresource" "http://127.0.0.1/mapserver?"
      "wms_srs" "EPSG:3067 EPSG:4326"
      "wms_enable_request" "*"
    END
  END
  LAYER
    NAME "mstutka"
    TYPE RASTER
    STATUS ON
    TILEINDEX "timeindex.shp"
    TILEITEM "location"
    PROJECTION "init=epsg:3067" END
    METADATA
      "wms_title" "Tutka"
      "wms_timeitem" "time"
      "wms_timeextent" "%s"
      "wms_timedefault" "%s"
      "wms_srs" "EPSG:3067"
    END
  END
END
""" % (extent, iso(self.instants[-1]))
        write(os.path.join(self.directory, "radar.map"), mapfile.encode())

    def answer(self, query):
        """Status, content type and body of mapserv's answer to `query`."""
        if "map=" not in query.lower():
            query = "map=%s&%s" % (os.path.join(self.directory, "radar.map"), query)
        environment = {"PATH": "/usr/bin:/bin", "REQUEST_METHOD": "GET", "QUERY_STRING": query,
                       "MAPSERVER_CONFIG_FILE": os.path.join(self.directory, "mapserver.conf"),
                       "SERVER_NAME": "127.0.0.1", "SCRIPT_NAME": "/mapserver"}
        output = subprocess.run([self.program], env=environment, cwd=self.directory, capture_output=True).stdout
        head, _, body = output.partition(b"\r\n\r\n")
        if not _:
            head, _, body = output.partition(b"\n\n")
        status, content_type = 200, "application/octet-stream"
        for line in head.decode("latin-1").splitlines():
            name, _, value = line.partition(":")
            if name.strip().lower() == "status":
                status = int(value.split()[0])
            elif name.strip().lower() == "content-type":
                content_type = value.strip()
        return status, content_type, body


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


class Service:
    def __init__(self, args):
        self.clock = Clock(args.now)
        self.delay = args.delay_ms / 1000.0
        self.log_path = args.log
        self.log_lock = threading.Lock()
        self.active = 0
        self.counter = 0
        self.busy = {}  # (layer, time) → 503 answers given
        self.pictures = {}
        self.mapserver = MapServerBehind(args.mapserver, self.clock.now()) if args.mapserver else None

    def enter(self):
        with self.log_lock:
            self.active += 1
            self.counter += 1
            return self.counter, self.active

    def leave(self, entry):
        with self.log_lock:
            self.active -= 1
            if self.log_path:
                with open(self.log_path, "a") as log:
                    log.write(json.dumps(entry) + "\n")

    def picture(self, layer, instant, width, height):
        key = (layer, instant, width, height)
        picture = self.pictures.get(key)
        if picture is None:
            if layer == MAP_LAYER:
                picture = png(width, height, map_rows(width, height), MAP_PALETTE, False)
            else:
                seed = sum(layer.encode()) if layer != "tutka_ms" else sum(b"tutka")
                picture = png(width, height, rain_rows(seed, instant, width, height), RAIN_PALETTE, True)
            if len(self.pictures) > 2000:
                self.pictures.clear()
            self.pictures[key] = picture
        return picture


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "testmapservice/1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        service = self.server.service
        number, concurrent = service.enter()
        parsed = urllib.parse.urlsplit(self.path)
        self.entry = {"n": number, "start": time.time(), "method": "GET", "path": parsed.path, "query": parsed.query,
                      "concurrent": concurrent, "request_headers": {k.lower(): v for k, v in self.headers.items()},
                      "status": 0, "content_type": "", "bytes": 0, "complete": False, "encoding": "identity"}
        try:
            self.route(service, parsed)
        except (BrokenPipeError, ConnectionResetError, socket.timeout):
            self.close_connection = True
        finally:
            self.entry["end"] = time.time()
            service.leave(self.entry)

    def send(self, status, content_type, body, headers=(), gzip_ok=False):
        if gzip_ok and "gzip" in self.headers.get("Accept-Encoding", ""):
            body = gzip.compress(body)
            headers = list(headers) + [("Content-Encoding", "gzip"), ("Vary", "Accept-Encoding")]
            self.entry["encoding"] = "gzip"
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.entry.update(status=status, content_type=content_type)
        self.wfile.write(body)
        self.entry.update(bytes=len(body), complete=True)

    def route(self, service, parsed):
        params = {k.upper(): v for k, v in urllib.parse.parse_qsl(parsed.query, keep_blank_values=True)}
        self.entry["params"] = params
        parts = [p for p in parsed.path.split("/") if p]
        if parts[:1] == ["_ohjaus"]:
            return self.control(service, params)
        if parts[:1] == ["mapserver"] and service.mapserver:
            return self.send(*service.mapserver.answer(parsed.query))
        endpoint = parts[-1] if parts else ""
        prefix = parts[0] if len(parts) == 2 else None
        if endpoint not in ("wms", "ows") or len(parts) > 2:
            return self.send(404, "text/html", b"<html><body><h1>404 Ei l\xc3\xb6ydy</h1></body></html>")
        if prefix == "siirretty":
            return self.redirect(301, "/wms?" + parsed.query)
        if prefix == "vaaraohjaus":
            return self.redirect(302, "file:///etc/passwd")
        known = list(TIME_LAYERS) + FAULT_LAYERS + [MAP_LAYER] + ["pommi"]
        if prefix is not None and prefix not in known:
            return self.send(404, "text/html", b"<html><body><h1>404 Ei l\xc3\xb6ydy</h1></body></html>")
        request = params.get("REQUEST", "").lower()
        version = "1.1.1" if params.get("VERSION") == "1.1.1" else "1.3.0"
        if request == "getcapabilities":
            return self.capabilities(service, prefix, version, "/" + "/".join(parts))
        if request == "getmap":
            return self.getmap(service, params, version)
        content_type, body = exception_report(version, "OperationNotSupported", "REQUEST puuttuu tai on tuntematon")
        return self.send(200, content_type, body.encode())

    def redirect(self, status, location):
        self.send_response(status)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()
        self.entry.update(status=status, complete=True)

    def control(self, service, params):
        if "T" in params:
            service.clock.set(float(params["T"]))
        if "SIIRTO" in params:
            service.clock.move(float(params["SIIRTO"]))
        self.send(200, "text/plain", ("%f\n" % service.clock.now()).encode())

    def capabilities(self, service, prefix, version, path):
        if prefix == "pommi":
            return self.send(200, "text/xml", ENTITY_BOMB.encode())
        extents = Extents(service.clock.now())
        layers = [prefix] if prefix else list(TIME_LAYERS) + FAULT_LAYERS + [MAP_LAYER]
        base = "http://%s:%d%s" % (self.server.server_address[0], self.server.server_address[1], path)
        body = capabilities(version, layers, extents, base).encode()
        etag = '"%s"' % hashlib.sha1(body).hexdigest()[:20]
        modified = email.utils.formatdate(extents.newest, usegmt=True)
        headers = [("ETag", etag), ("Last-Modified", modified), ("Cache-Control", "max-age=0")]
        if self.unchanged(etag, extents.newest):
            self.send_response(304)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.entry.update(status=304, complete=True)
            return None
        content_type = "application/vnd.ogc.wms_xml" if version == "1.1.1" else "text/xml; charset=UTF-8"
        return self.send(200, content_type, body, headers, gzip_ok=True)

    def unchanged(self, etag, modified):
        if "If-None-Match" in self.headers:
            return self.headers["If-None-Match"].strip() == etag
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return email.utils.parsedate_to_datetime(since).timestamp() >= modified
            except (TypeError, ValueError):
                return False
        return False

    def getmap(self, service, params, version):
        layer = params.get("LAYERS", "")
        missing = [p for p in ("LAYERS", "STYLES", "WIDTH", "HEIGHT", "FORMAT", "BBOX") if p not in params]
        if "CRS" not in params and "SRS" not in params:
            missing.append("CRS" if version == "1.3.0" else "SRS")
        if missing:
            return self.exception(version, "MissingParameterValue", "puuttuu: " + ",".join(missing))
        if layer not in list(TIME_LAYERS) + FAULT_LAYERS + [MAP_LAYER]:
            return self.exception(version, "LayerNotDefined", "tasoa %s ei ole" % layer)
        if params["FORMAT"] != "image/png":
            return self.exception(version, "InvalidFormat", "vain image/png")
        try:
            width, height = int(params["WIDTH"]), int(params["HEIGHT"])
        except ValueError:
            width = height = 0
        if not (0 < width <= 4096 and 0 < height <= 4096):
            return self.exception(version, "InvalidParameterValue", "WIDTH tai HEIGHT")
        if service.delay:
            time.sleep(service.delay)
        extents = Extents(service.clock.now())
        instant = 0
        if layer != MAP_LAYER:
            given = extents.instants(layer)
            text = params.get("TIME", "")
            if text and text not in given:
                return self.exception(version, "InvalidDimensionValue", "TIME=%s ei ole tarjolla" % text)
            if text in extents.withheld(layer):
                return self.exception(version, "InvalidDimensionValue", "TIME=%s: ei aineistoa" % text)
            instant = given[text] if text else extents.newest
        return self.fault_or_picture(service, layer, params.get("TIME", ""), service.picture(layer, instant, width, height),
                                     width, height, instant)

    def exception(self, version, code, text):
        content_type, body = exception_report(version, code, text)
        return self.send(200, content_type, body.encode())

    def fault_or_picture(self, service, layer, time_text, picture, width, height, instant):
        if layer == "poikkeus":
            return self.exception("1.3.0", "NoApplicableCode", "sisäinen virhe")
        if layer == "html":
            return self.send(200, "text/html", b"<html><head><title>Virhe</title></head><body>Palvelu on huollossa"
                                               b"</body></html>")
        if layer == "vaaratyyppi":
            return self.send(200, "text/plain", picture)
        if layer == "katkaistu":
            return self.send(200, "image/png", picture[: len(picture) // 2])
        if layer == "tyhja":
            return self.send(200, "image/png", b"")
        if layer == "vaarakoko":
            return self.send(200, "image/png", service.picture("tutka", instant, max(1, width // 2), max(1, height // 2)))
        if layer == "jumi":
            return self.stall(picture)
        if layer == "ylikuormitus":
            key = (layer, time_text)
            count = service.busy.get(key, 0)
            if count < 2:
                service.busy[key] = count + 1
                return self.send(503, "text/html", b"<html><body>Ylikuormitus</body></html>", [("Retry-After", "1")])
        if layer == "liikaa":
            return self.send(429, "text/plain", b"liikaa pyynt\xc3\xb6j\xc3\xa4\n", [("Retry-After", "1")])
        if layer in ("suuri", "suuri_virta"):
            return self.flood(layer == "suuri")
        return self.send(200, "image/png", picture)

    def stall(self, picture):
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(picture)))
        self.end_headers()
        self.entry.update(status=200, content_type="image/png")
        self.wfile.write(picture[:100])
        self.wfile.flush()
        self.entry["bytes"] = 100
        time.sleep(30)
        self.close_connection = True

    def flood(self, with_length):
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        if with_length:
            self.send_header("Content-Length", str(LARGE))
        else:
            self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.entry.update(status=200, content_type="image/png")
        block = b"\x89PNG\r\n\x1a\n" + b"\0" * 65528
        sent = 0
        self.close_connection = True
        while sent < (LARGE if with_length else ENDLESS):
            data = block if sent == 0 else b"\0" * 65536
            self.wfile.write(data if with_length else b"%x\r\n%s\r\n" % (len(data), data))
            sent += len(data)
            self.entry["bytes"] = sent
        if not with_length:
            self.wfile.write(b"0\r\n\r\n")
        self.entry["complete"] = True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description="Testikarttapalvelu (OGC WMS) verkkohaun kokeiluun.")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--log")
    parser.add_argument("--now", type=float)
    parser.add_argument("--delay-ms", type=float, default=0)
    parser.add_argument("--mapserver")
    parser.add_argument("--tls", metavar="PEM", help="HTTPS with this certificate and key")
    args = parser.parse_args()
    server = Server((args.host, args.port), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.service = Service(args)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    import signal
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    sys.exit(main())
