#!/usr/bin/env bash
# check-package.sh BUILD_DIR VERSION FILE_VERSION: builds the Debian package of a complete
# build, unpacks it into a temporary root and checks it as a user would meet it: the installed
# orviko answers --version with its text library's file version, its first start in an empty
# home lays out the starter installation, which fetches from the web (here the local test map
# service) with the installed verkkohaku, the desktop entries and the AppStream metadata
# validate, the dependencies come from the linked libraries, the trial without a modem that the
# manual gives fetches, and lintian finds no error.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
version=$2
file_version=$3
work=$(mktemp -d /tmp/pilvikko-package-XXXXXX)
orviko_pid=
service_pid=
map_pid=
cleanup() {
  for pid in $orviko_pid $service_pid $map_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The tests' own environment must not reach the installed programs.
unset PILVIKKO_WINDIR PILVIKKO_PROGRAM_DIR XDG_CONFIG_HOME XDG_DATA_HOME

(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/pilvikko_"$version"_*.deb)
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6serialport6 libjpeg62-turbo libpng16-16 libimagequant0 libcurl4 libc6; do
  grep -q "$library" <<<"$depends" || fail "no dependency on $library"
done

recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
for package in qt6-wayland qt6-translations-l10n ca-certificates; do
  grep -qw -- "$package" <<<"$recommends" || fail "$package not recommended"
done
# The catalogue shows its information texts itself: nothing opens them through xdg-open.
if grep -qw xdg-utils <<<"$recommends"; then fail "xdg-utils recommended, though nothing uses it"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
for program in orviko telvari kivaro paksari readimage verkkohaku; do
  [ -x "$root/usr/bin/$program" ] || fail "no launcher /usr/bin/$program"
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
for module in lauseko.so gifpix.so bmppix.so jpgpix.so pngpix.so jpgconv verkkohaku VERKKO.INI orviko.hlp macros/haku.tmk; do
  [ -e "$root/usr/lib/pilvikko/$module" ] || fail "no /usr/lib/pilvikko/$module"
done

home="$work/home"
mkdir -p "$home"
export HOME="$home" QT_QPA_PLATFORM=offscreen
cd "$work"
version_line=$("$root/usr/bin/orviko" --version | head -n 1)
[ "$version_line" = "orviko (Pilvikko) $version" ] || fail "orviko --version said: $version_line"
echo "installed orviko --version: $version_line"
# The stripped text library keeps its file version.
library_line=$("$root/usr/bin/orviko" --version | sed -n 2p)
[ "$library_line" = "lauseko.so $file_version" ] || fail "orviko --version said of its text library: $library_line"
web_line=$("$root/usr/bin/verkkohaku" --version | head -n 1)
[ "$web_line" = "verkkohaku (Pilvikko) $version" ] || fail "verkkohaku --version said: $web_line"

# A first start in an empty home: the launcher's data directory, the starter installation.
"$root/usr/bin/orviko" > "$work/orviko.log" 2>&1 &
orviko_pid=$!
settings="$home/.config/pilvikko"
data="$home/.local/share/pilvikko"
for _ in $(seq 1 300); do
  [ -f "$settings/TELVARI.INI" ] && [ -f "$data/test.tmk" ] && [ -d "$data/SIIRTO" ] && break
  kill -0 "$orviko_pid" 2>/dev/null || { cat "$work/orviko.log"; fail "orviko ended on its first start"; }
  sleep 0.1
done
grep -q '^Komento=verkkohaku$' "$settings/ORVIKO.INI" || fail "no starter ORVIKO.INI fetching from the web"
grep -q '^Port=' "$settings/TELVARI.INI" || fail "no port in TELVARI.INI"
for file in KUVAT SIIRTO login.tmk haku.tmk logout.wsm test.tmk; do
  [ -e "$data/$file" ] || fail "the first start made no $data/$file"
done
kill -0 "$orviko_pid" 2>/dev/null || fail "orviko did not stay up after its first start"
kill "$orviko_pid"; wait "$orviko_pid" 2>/dev/null || true; orviko_pid=
echo "first start: starter installation in $settings and $data"

# The starter's first "Hae kuvat", as orviko starts it: the fetch list (the catalogue and the
# radar F) in Param, the installed verkkohaku in the data directory, with the user's own
# VERKKO.INI pointing the radar at the local test map service instead of the real one.
/usr/bin/python3 "$source/tools/mapservice/testmapservice.py" --port 0 --log "$work/mapservice.log" \
  > "$work/mapservice.out" 2>&1 &
map_pid=$!
for _ in $(seq 1 100); do grep -q '^PORT ' "$work/mapservice.out" && break; sleep 0.05; done
port=$(sed -n 's/^PORT //p' "$work/mapservice.out")
[ -n "$port" ] || fail "the test map service did not start: $(cat "$work/mapservice.out")"
printf '[Asetukset]\nEsiasetukset=0\n[Tuote.F]\nKuvaus=Tutka: Suomi\nPalvelu=http://127.0.0.1:%s/wms\nTaso=tutka\nProjektio=EPSG:3067\nAlue=0,0,640000,480000\nKoko=64x48\n' \
  "$port" > "$settings/VERKKO.INI"
sed -i 's/^\[Tietoliikenne\]$/&\nParam=A:99:0 B:99:0 ^:99:0 F:12:0 /' "$settings/ORVIKO.INI"
"$root/usr/bin/verkkohaku" > "$work/verkkohaku.log" 2>&1 || { cat "$work/verkkohaku.log"; fail "the starter's web fetch"; }
grep -qx 'Tila=0' "$data/VERKKOHAKU.TIL" || fail "the web fetch did not succeed: $(cat "$data/VERKKOHAKU.TIL")"
grep -lq '^KZ_LUETTELO' "$data"/SIIRTO/* || fail "the web fetch brought no catalogue: $(ls "$data/SIIRTO")"
frames=$(ls "$data/SIIRTO" | grep -c '^F9.*\.PNG$' || true)
[ "$frames" -eq 12 ] || fail "the web fetch brought $frames frames: $(ls "$data/SIIRTO")"
kill "$map_pid"; wait "$map_pid" 2>/dev/null || true; map_pid=
echo "first fetch from the web: the catalogue and $frames frames of the radar"

# The trial without a modem that the README and orviko(1) give, with the installed programs:
# demodata lays out a demo installation that fetches from servicesim, and the fetch macro that
# orviko's "Hae kuvat" runs brings new frames through TELVARI (orviko itself would first write
# the fetch list and make the download directory; here the script does).
programs="$root/usr/lib/pilvikko"
trial="$work/kokeilu"
"$programs/demodata" --modem "$trial/modeemi" --macros "$programs/macros" --service "$trial/palvelu" \
  "$trial/windows" "$trial/work" > "$work/demodata.log" 2>&1 || { cat "$work/demodata.log"; fail "demodata"; }
"$programs/servicesim" --demo --link "$trial/modeemi" --products "$trial/palvelu" --exit-on-hangup \
  > "$work/servicesim.log" 2>&1 &
service_pid=$!
for _ in $(seq 1 100); do [ -e "$trial/modeemi" ] && break; sleep 0.05; done
sed -i 's/^\[Tietoliikenne\]$/&\nParam=R:05:0 /' "$trial/windows/ORVIKO.INI"
mkdir -p "$trial/work/SIIRTO"
(cd "$trial/work" && PILVIKKO_WINDIR="$trial/windows" timeout 60 "$programs/telvari" -mhaku.tmk) \
  > "$work/telvari.log" 2>&1 || { cat "$work/telvari.log"; fail "the trial's fetch"; }
fetched=$(ls "$trial/work/SIIRTO" | grep -c '^R.*\.GIF$' || true)
[ "$fetched" -gt 0 ] || fail "the trial fetched no frame: $(ls "$trial/work/SIIRTO")"
wait "$service_pid" 2>/dev/null || true; service_pid=
echo "trial without a modem: $fetched new frames from the installed demo service"

for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry")"
done
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "metainfo"

lintian --fail-on error --no-tag-display-limit --suppress-tags-from-file /dev/null "$deb" || fail "lintian"
echo "package checked"
