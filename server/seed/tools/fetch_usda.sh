#!/usr/bin/env bash
# Downloads Debian's cronometer package (it carries the USDA SR24 food table, public domain, as
# usda_sr24.jar) into build/foods-cache and unpacks it there. Running it again does nothing when
# the jar is already in place. Prints the jar's path.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
cache="$root/build/foods-cache"
jar="$cache/usr/share/cronometer/usda_sr24.jar"
# The package version whose jar the committed extract was taken from.
version="0.9.9+dfsg1-1"
sha256="6d66c9fe6722c52e100cf563e4d3ced7ce0f585b8594f9bca0b3f76704b8c0ab"

if [ -f "$jar" ]; then
    echo "$jar"
    exit 0
fi
mkdir -p "$cache"
cd "$cache"
deb="cronometer_${version}_all.deb"
if [ ! -f "$deb" ]; then
    apt-get download "cronometer=$version" >&2
fi
if ! echo "$sha256  $deb" | sha256sum --check --quiet; then
    echo "fetch_usda: $deb não confere com o sha256 esperado; apague-o e confira a versão." >&2
    exit 1
fi
dpkg-deb -x "$deb" "$cache"
echo "$jar"
