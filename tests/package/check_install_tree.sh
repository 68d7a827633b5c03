#!/usr/bin/env bash
# Installs a build into a staging folder as the Debian package would (prefix
# /usr) and checks what lands there:
#   check_install_tree.sh BUILD VERSION BINDIR DATADIR DATA_FROM_PROGRAM APPSTREAM_ID
# - exactly the expected files: the two programs, the music in the game's data
#   folder, desktop entry, AppStream metadata, icons, man pages, documents;
# - the data folder is where the game looks for it from its programs' folder;
# - the programs answer --version with the game's version;
# - the desktop entry, the metadata (with the tree it refers to) and the man
#   pages pass their validators; every icon is a PNG of its folder's size.
set -uo pipefail
build=$1 version=$2 bindir=$3 datadir=$4 data_from_program=$5 id=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi
root=$stage/usr

# The file list.
icon_sizes=(16 24 32 48 64 128 256)
expected=(
    "$bindir/picture-warriors"
    "$bindir/warrior"
    "$datadir/F_Wind.mid"
    share/applications/picture-warriors.desktop
    "share/metainfo/$id.metainfo.xml"
    share/man/man6/picture-warriors.6.gz
    share/man/man6/warrior.6.gz
    share/doc/picture-warriors/copyright
    share/doc/picture-warriors/changelog.gz
)
for size in "${icon_sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/picture-warriors.png"); done
listed=$(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\./usr/||; s|^\./|/|' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [[ "$listed" != "$wanted" ]]; then
    fail "installed files differ from the expected list (< missing, > unexpected):"
    diff <(echo "$wanted") <(echo "$listed") | grep '^[<>]' >&2
fi

# The game finds its music from the folder of its programs.
[[ -f "$root/$bindir/$data_from_program/F_Wind.mid" ]] ||
    fail "no music at $bindir/$data_from_program/F_Wind.mid, where the game looks for it"
[[ "$(head -c 4 "$root/$datadir/F_Wind.mid" 2>/dev/null)" == MThd ]] || fail "$datadir/F_Wind.mid is no MIDI file"

for program in picture-warriors warrior; do
    exe=$root/$bindir/$program
    [[ -x "$exe" ]] || { fail "$program is not executable"; continue; }
    answer=$(ASAN_OPTIONS=detect_leaks=0 timeout 30 "$exe" --version 2>&1) || fail "$program --version failed: $answer"
    # "picture-warriors 0.77", "warrior (Picture Warriors) 0.77"
    [[ "$answer" =~ ^$program(\ .*)?\ $version$ ]] || fail "$program --version says '$answer', not '$program ... $version'"
done

# Validators: the desktop entry; the metadata together with the tree it names
# (its launchable desktop entry must be there); the man pages as lintian
# renders them (any warning from groff fails).
desktop-file-validate "$root/share/applications/picture-warriors.desktop" >&2 || fail "desktop-file-validate"
appstreamcli validate-tree --no-net --strict "$stage" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate-tree"; }
grep -q "<launchable type=\"desktop-id\">picture-warriors.desktop</launchable>" "$root/share/metainfo/$id.metainfo.xml" ||
    fail "the metadata does not launch picture-warriors.desktop"
# The desktop menu's "Play in English" starts the game in English, and the
# metadata tells software centres about it; the man page names the option.
grep -qx 'Exec=picture-warriors --language en' "$root/share/applications/picture-warriors.desktop" ||
    fail "the desktop entry has no action that plays in English"
grep -q '"Play in English"' "$root/share/metainfo/$id.metainfo.xml" || fail "the metadata does not mention Play in English"
zgrep -q 'language' "$root/share/man/man6/picture-warriors.6.gz" || fail "man picture-warriors does not name --language"
for page in picture-warriors warrior; do
    file=$root/share/man/man6/$page.6.gz
    [[ -f "$file" ]] || continue
    gzip -t "$file" || fail "$page.6.gz is no gzip file"
    text=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>"$work/man.log") || fail "man $page failed"
    if [[ -s "$work/man.log" ]]; then fail "man $page warns:"; cat "$work/man.log" >&2; fi
    grep -q "^NAME" <<<"$text" && grep -Eq "^ *$page +- " <<<"$text" || fail "man $page has no NAME line for $page"
done

# The desktop entry's and the metadata's icon is there in every size.
grep -qx 'Icon=picture-warriors' "$root/share/applications/picture-warriors.desktop" || fail "desktop entry names another icon"
for size in "${icon_sizes[@]}"; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/picture-warriors.png
    [[ -f "$png" ]] || continue
    # PNG signature, then the IHDR chunk's width and height (big-endian).
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a && "$w" == "$size" && "$h" == "$size" ]] ||
        fail "icon ${size}x${size} is ${w}x${h} or no PNG"
done

if ((failures)); then echo "$failures failed" >&2; exit 1; fi
echo "install tree: ${#expected[@]} files, all checks passed"
