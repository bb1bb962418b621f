# Debian source packages through a private apt configuration: sourced by the build scripts.
#
# The caller sets APT (apt's configuration, state and cache) and SRC (where packages are unpacked).
# The deb-src entries are made from the system's binary package sources, so the system's apt setup is
# never touched. `fetch PACKAGE VERSION` unpacks Debian's source package into $SRC/PACKAGE-VERSION once.
# GW_APT_SOURCES names a source list to use instead (the offline test's).

# The system's binary package sources, turned into the matching deb-src entries.
write_source_list() {
  mkdir -p "$APT/sources.list.d"
  : >"$APT/sources.list"
  if [ -n "${GW_APT_SOURCES:-}" ]; then
    cp "$GW_APT_SOURCES" "$APT/sources.list"
    rm -f "$APT"/sources.list.d/*.sources
    return 0
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$APT/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$APT/sources.list"
  done
  rm -f "$APT"/sources.list.d/*.sources
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822: every stanza that lists "deb" also gets "deb-src" (other fields kept as they are).
    sed 's/^Types:.*$/Types: deb-src/' "$f" >"$APT/sources.list.d/$(basename "$f")"
  done
}

have_source_indexes() {
  for f in "$APT"/state/lists/*_Sources*; do [ -s "$f" ] && return 0; done
  return 1
}

apt_private() {
  apt-get -q -o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts="$APT/sources.list.d" \
    -o Dir::State="$APT/state" -o Dir::Cache="$APT/cache" "$@"
}

# fetch SOURCE VERSION: unpacks Debian's source package into $SRC/SOURCE-VERSION once.
fetch() {
  dir="$SRC/$1-$2"
  [ -f "$dir/.unpacked" ] && return 0
  mkdir -p "$APT/state/lists/partial" "$APT/cache/archives/partial" "$SRC"
  # apt-get update exits 0 when it could fetch nothing (no network): only source indexes on disk
  # count as done, so a failed run is tried again next time instead of being remembered as done.
  if [ ! -f "$APT/state/.updated" ] || ! have_source_indexes; then
    rm -f "$APT/state/.updated"
    write_source_list
    apt_private update >"$APT/update.log" 2>&1 || { cat "$APT/update.log" >&2; exit 1; }
    if ! have_source_indexes; then
      cat "$APT/update.log" >&2
      echo "deps: apt-get update fetched no source index (no network, or no deb-src mirror);" \
        "connect and run it again" >&2
      exit 1
    fi
    touch "$APT/state/.updated"
  fi
  rm -rf "$dir.tmp" && mkdir -p "$dir.tmp"
  (cd "$dir.tmp" && apt_private source "$1=$2" >"../$1-$2.log" 2>&1) || {
    cat "$SRC/$1-$2.log" >&2
    echo "deps: apt-get source $1=$2 failed" >&2
    exit 1
  }
  unpacked=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  rm -rf "$dir" && mv "$unpacked" "$dir" && rm -rf "$dir.tmp"
  touch "$dir/.unpacked"
}
