#!/usr/bin/env bash
# Installs the game's Debian package on this Debian 12 machine the way a
# player would, checks the installed game, then removes it again (run as
# root; needs a free moment of the machine, the match takes a few minutes):
#
#   tools/check_package.sh [picture-warriors_VERSION_ARCH.deb]
#
# Without an argument it builds the package first (scripts/package.sh).
# Steps: lintian (no errors allowed); apt-get install ./the.deb;
# picture-warriors --version and warrior --version; warrior status on a
# picture; man warrior and man picture-warriors render; the real-window
# end-to-end match (tools/e2e/play_match.sh) against the installed game while
# inotify watches that it opens the music in the installed data folder; an
# upgrade to a newer version of the same package; apt-get remove --purge,
# after which none of the package's files may be left.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
package=picture-warriors
games=/usr/games
data=/usr/share/games/picture-warriors

if [[ $(id -u) -ne 0 ]]; then echo "run it as root: it installs and removes a package" >&2; exit 2; fi
deb=${1:-}
if [[ -z "$deb" ]]; then
    echo "== build the package (scripts/package.sh)"
    deb=$("$root/scripts/package.sh" | tail -1)
fi
deb=$(realpath "$deb")
[[ -f "$deb" ]] || { echo "no package at $deb" >&2; exit 2; }

work=$(mktemp -d)
watcher=""
cleanup() {
    if [[ -n "$watcher" ]]; then kill "$watcher" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
step() { echo "== $*"; }
export DEBIAN_FRONTEND=noninteractive

# The tools of this check alone (the game's build needs none of them).
missing=()
for tool in lintian:lintian inotifywait:inotify-tools man:man-db; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if ((${#missing[@]})); then
    step "install the check's tools: ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

step "lintian $(basename "$deb")"
lintian "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log" || true
if grep -q '^E:' "$work/lintian.log"; then echo "lintian reports errors" >&2; exit 1; fi
echo "   errors: 0, warnings: $(grep -c '^W:' "$work/lintian.log" || true)"

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    step "remove the $package already installed"
    apt-get remove --purge -y -qq "$package" >/dev/null
fi

step "apt-get install $(basename "$deb")"
apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
grep -E "^(Setting up|Unpacking) $package" "$work/apt.log" | sed 's/^/   /'
dpkg-query -W -f='   installed: ${Package} ${Version}\n' "$package"
dpkg -L "$package" | while read -r path; do [[ -d "$path" ]] || echo "$path"; done >"$work/files"
sed 's/^/   /' "$work/files"

step "the installed programs"
# (By full path: Debian puts /usr/games on its users' PATH, not on root's.)
for program in picture-warriors warrior; do
    echo "   \$ $program --version"
    "$games/$program" --version | sed 's/^/   /'
done
mkdir -p "$work/pictures"
python3 "$root/tools/e2e/make_pictures.py" "$work/pictures"
echo "   \$ warrior status sunset.bmp"
"$games/warrior" status "$work/pictures/sunset.bmp" | tee "$work/status" | sed 's/^/   /'
grep -q 'レベル：' "$work/status" || { echo "warrior status shows no status box" >&2; exit 1; }

step "the man pages"
for page in warrior picture-warriors; do
    MANWIDTH=80 man "$page" >"$work/$page.txt" 2>"$work/man.err" || { cat "$work/man.err" >&2; exit 1; }
    [[ -s "$work/man.err" ]] && { cat "$work/man.err" >&2; exit 1; }
    grep -Eq "^ *$page +- " "$work/$page.txt" || { echo "man $page has no NAME line" >&2; exit 1; }
    echo "   man $page: $(wc -l <"$work/$page.txt") lines, from $(man -w "$page")"
done
echo "   \$ man warrior | head -12"
head -12 "$work/warrior.txt" | sed 's/^/   /'

step "end-to-end match with the installed game; inotify watches $data"
inotifywait -m -e open --format '%w%f' "$data" >"$work/opened" 2>"$work/inotify.err" &
watcher=$!
for _ in $(seq 50); do grep -q 'Watches established' "$work/inotify.err" && break; sleep 0.1; done
PW_GAME="$games/picture-warriors" "$root/tools/e2e/play_match.sh" "$work" "$work/shots" | sed 's/^/   /'
kill "$watcher"; wait "$watcher" 2>/dev/null || true; watcher=""
opened=$(grep -c "^$data/F_Wind.mid$" "$work/opened" || true)
echo "   the game opened $data/F_Wind.mid $opened times"
((opened > 0)) || { echo "the installed game never opened its music" >&2; exit 1; }

step "upgrade to a newer version of the same package"
mkdir -p "$work/newer"
dpkg-deb -R "$deb" "$work/newer/tree"
version=$(dpkg-deb -f "$deb" Version)
sed -i "s/^Version: .*/Version: ${version}+check1/" "$work/newer/tree/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/newer/tree" "$work/newer/${package}_${version}+check1.deb" >/dev/null
apt-get install -y -qq "$work/newer/${package}_${version}+check1.deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
grep -E "^(Setting up|Unpacking) $package" "$work/apt.log" | sed 's/^/   /'
while read -r path; do [[ -e "$path" ]] || { echo "$path went missing in the upgrade" >&2; exit 1; }; done <"$work/files"
"$games/picture-warriors" --version | sed 's/^/   /'

step "apt-get remove --purge $package"
apt-get remove --purge -y -qq "$package" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
grep -E "^(Removing|Purging) " "$work/apt.log" | sed 's/^/   /'
left=0
while read -r path; do
    if [[ -e "$path" || -L "$path" ]]; then echo "   left behind: $path"; left=$((left + 1)); fi
done <"$work/files"
for dir in "$data" /usr/share/doc/$package; do
    if [[ -e "$dir" ]]; then echo "   left behind: $dir"; left=$((left + 1)); fi
done
status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
if [[ -n "$status" && "$status" != *not-installed ]]; then echo "   dpkg still has $package: $status"; left=$((left + 1)); fi
((left == 0)) || exit 1
echo "   none of the $(wc -l <"$work/files") files is left, nor the game's folders"
echo "passed: $(basename "$deb") installs, runs, upgrades and removes cleanly"
