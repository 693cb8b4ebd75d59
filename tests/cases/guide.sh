#!/bin/sh
# The lists the contributor's guide keeps are those of the tree: what it
# installs, the presets (each with the presets CI runs it by), and the
# layout.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                needs     body
guide.packages        tree      guide_packages
guide.presets         tree      guide_presets
guide.layout          tree      guide_layout
guide.layout_tracked  tree,git  guide_layout_tracked
guide.long_argument   tree      guide_long_argument
'
guide=${0%"${0##*/}"}../../CONTRIBUTING.md

# The guide's first apt-get install line installs every package the needs
# of tests/lib.sh name, so that after it no case skips for want of a tool:
# each by its own name, which python3-venv, say, is not.
guide_packages() {
	awk_to "$tmp/line" '/^apt-get install / { print; exit }' "$guide"
	[ -s "$tmp/line" ] || fail "CONTRIBUTING.md shows no apt-get install line"
	for p in $(packages); do
		case " $(cat "$tmp/line") " in *" $p "*) ;; *) printf '%s\n' "$p" ;; esac
	done >"$tmp/missing"
	[ ! -s "$tmp/missing" ] ||
		fail "CONTRIBUTING.md's install line lacks what the needs name:" "$(cat "$tmp/missing")"
}

# The guide's table of presets names every configure preset of
# CMakePresets.json that is not hidden, and no other; and each has a build,
# a test and a workflow preset of its name, which CI runs.
guide_presets() {
	preset_names configurePresets "$tmp/want"
	[ -s "$tmp/want" ] || fail "found no configure preset in CMakePresets.json"
	sort "$tmp/want" -o "$tmp/want"
	first_cells "$guide" preset "$tmp/got"
	sort "$tmp/got" -o "$tmp/got"
	{
		comm -23 "$tmp/want" "$tmp/got" | sed 's/^/no row for the preset /'
		comm -13 "$tmp/want" "$tmp/got" | sed 's/^/a row for /; s/$/, which is no preset/'
	} >"$tmp/stray"
	[ ! -s "$tmp/stray" ] || fail "CONTRIBUTING.md's table of presets is not CMakePresets.json's:" "$(cat "$tmp/stray")"
	for gp_list in buildPresets testPresets workflowPresets; do
		preset_names "$gp_list" "$tmp/$gp_list"
		sort "$tmp/$gp_list" | comm -23 "$tmp/want" - | sed "s/^/the configure preset /; s/\$/ has no entry in $gp_list/"
	done >"$tmp/lacking"
	[ ! -s "$tmp/lacking" ] || fail "CMakePresets.json lacks presets that CI runs:" "$(cat "$tmp/lacking")"
}

# Every path the guide's Layout names is there.
guide_layout() {
	first_cells "$guide" path "$tmp/paths"
	[ -s "$tmp/paths" ] || fail "CONTRIBUTING.md's Layout names no path"
	while IFS= read -r p; do
		[ -e "$here/../${p%/}" ] || printf '%s\n' "$p"
	done <"$tmp/paths" >"$tmp/stray"
	[ ! -s "$tmp/stray" ] || fail "CONTRIBUTING.md's Layout names what is not there:" "$(cat "$tmp/stray")"
}

# Every file git tracks lies at a path the guide's Layout names, or below
# one. A file of the user's beside them, which git does not track, is not
# the project's.
guide_layout_tracked() {
	first_cells "$guide" path "$tmp/paths"
	[ -s "$tmp/paths" ] || fail "CONTRIBUTING.md's Layout names no path"
	git -C "$here/.." ls-files >"$tmp/tracked" 2>"$tmp/git.err" || fail "git ls-files failed:" "$(contents "$tmp/git.err")"
	while IFS= read -r f; do
		covered=
		while IFS= read -r p; do
			case $p in
			*/) case $f in "$p"*) covered=1 ;; esac ;;
			*) [ "$f" != "$p" ] || covered=1 ;;
			esac
		done <"$tmp/paths"
		[ -n "$covered" ] || printf '%s\n' "$f"
	done <"$tmp/tracked" >"$tmp/stray"
	[ ! -s "$tmp/stray" ] || fail "CONTRIBUTING.md's Layout does not name what git tracks:" "$(cat "$tmp/stray")"
}

# The length the guide gives for invocation.odd_args' long argument on
# Windows is the one that case passes there, and within the limit the guide
# gives for a command line, which its thousands may separate by commas.
guide_long_argument() {
	stated=$(tr '\n' ' ' <"$guide" | tr -s ' ' |
		sed -n 's/.*long argument of `invocation[.]odd_args` is \([0-9,]*\) characters, within its limit of \([0-9,]*\) .*/\1 \2/p' |
		tr -d ,)
	limit=${stated#* } stated=${stated% *}
	[ -n "$stated" ] ||
		fail "CONTRIBUTING.md does not say how long invocation.odd_args' argument is on Windows, within what limit"
	passed=$(sed -n 's/^[ \t]*\[ -z "$windows" \] || long=\([0-9]*\)$/\1/p' "$here/cases/invocation.sh")
	[ -n "$passed" ] || fail "tests/cases/invocation.sh sets no long argument for Windows, where the guide says $stated characters"
	[ "$stated" = "$passed" ] ||
		fail "CONTRIBUTING.md says invocation.odd_args' argument is $stated characters on Windows, where the case passes $passed"
	[ "$passed" -le "$limit" ] || fail "the argument, $passed characters, is beyond the limit the guide gives, $limit"
}

# first_cells FILE HEADING INTO: each word in backticks in the first cells
# of the Markdown table in FILE whose heading row begins "| HEADING |", one
# a line, into INTO.
first_cells() {
	markdown_table "$1" "$2" "$tmp/table"
	awk_to "$3" 'NR > 2 { split($0, cell, "|"); s = cell[2]
		while (match(s, /`[^`]*`/)) { print substr(s, RSTART + 1, RLENGTH - 2); s = substr(s, RSTART + RLENGTH) } }' "$tmp/table"
}

# preset_names LIST INTO: the names of the presets of CMakePresets.json's
# LIST (configurePresets, buildPresets, testPresets, workflowPresets) that
# are not hidden, one a line, into INTO. They are read as JSON, whatever
# the order of their keys, the lines they take and the order of the lists:
# each object of the list gives its "name", unless its "hidden" is true.
preset_names() {
	awk_to "$2" -v list="$1" '
		{ text = text $0 "\n" }
		END {
			i = index(text, "\"" list "\"")
			if (!i) exit
			s = substr(text, i + length(list) + 2)
			s = substr(s, index(s, "[") + 1)
			depth = 0; nest = 0; n = length(s)
			for (i = 1; i <= n; i++) {
				ch = substr(s, i, 1)
				if (ch == "\"") {
					j = i + 1
					while (j <= n && substr(s, j, 1) != "\"") j += substr(s, j, 1) == "\\" ? 2 : 1
					tok = substr(s, i + 1, j - i - 1)
					i = j
					if (depth != 1 || key != "") { if (key == "name") name = tok; key = ""; continue }
					rest = substr(s, i + 1)
					if (match(rest, /^[ \t\n]*:[ \t\n]*/)) {
						key = tok; i += RLENGTH
						if (key == "hidden" && substr(s, i + 1, 4) == "true") hidden = 1
						if (substr(s, i + 1, 1) != "\"") key = ""
					}
				} else if (ch == "{") depth++
				else if (ch == "}") {
					if (--depth == 0) { if (name != "" && !hidden) print name; name = ""; hidden = 0 }
				} else if (ch == "[") nest++
				else if (ch == "]" && nest-- == 0) break
			}
		}' "$here/../CMakePresets.json"
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
