#!/bin/sh
# Installs the Debian packages listed in $1 that are not installed yet; does nothing when all are.
set -eu
list="$1"
missing=""
pkgs=$(sed -e 's/#.*//' "$list")
# One query for the whole list (a make with nothing to do runs this): what dpkg does not know, or
# knows as not installed, is missing from its answer.
installed=" $(dpkg-query -W -f='${Package}:${Status} ' $pkgs 2>/dev/null || true) "
for pkg in $pkgs; do
  case $installed in
    *" $pkg:install ok installed "*) ;;
    *) missing="$missing $pkg" ;;
  esac
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
