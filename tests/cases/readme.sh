#!/bin/sh
# What the README shows and states is what heun and its suite do now.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                 needs         body
readme.table           -             readme_output
readme.accuracy        -             readme_accuracy_command
readme.counts          case_count    readme_cases
readme.error_figures   tree          readme_error_figures
readme.plot_data       -             readme_plot_data
readme.problem         tree,python3  readme_problem
readme.cmake_versions  tree          readme_cmake_versions
'

# The README's first code block is the output itself.
readme_output() {
	run "$heun"
	from_windows_text "$tmp/out"
	printf '\n' | cat "$tmp/out" - >"$tmp/got"
	awk_to "$tmp/want" '/^```/ { if (inside) exit; inside = 1; next } inside' "$here/../README.md"
	shows_now "the README's output" heun
}

# The README's own command, typed in the caller's locale, in a tree where
# ./build/heun is this heun, prints the README's accuracy table.
readme_accuracy_command() {
	awk_to "$tmp/cmd" '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on && index($0, "tests/accuracy.awk")' \
		"$here/../README.md"
	cmd=$(cat "$tmp/cmd")
	[ -n "$cmd" ] || fail "the README shows no command that runs tests/accuracy.awk"
	mkdir -p "$tmp/tree/build" && ln -s "$heun" "$tmp/tree/build/heun" &&
		ln -s "$here" "$tmp/tree/tests" || fail "cannot lay out a tree for the command"
	# shellcheck disable=SC2086 # the shell and its options
	(cd "$tmp/tree" && in_user_locale $test_shell -c "$cmd") >"$tmp/got" 2>"$tmp/err" ||
		fail "the README's command failed: $cmd; what it printed, then its standard error:" \
			"$(contents "$tmp/got")
$(contents "$tmp/err")"
	markdown_table "$here/../README.md" x "$tmp/want"
	shows_now "the README's accuracy table" "$cmd"
}

# Each figure the README states about the suite, a row of tests/counts.sh's
# table, is the one the tables and the needs count by its name, and so is
# the list of packages that the skipping cases lack; the README states no
# other figure about the suite, which nothing would check; and what the
# tables give for this platform is what CTest registered.
readme_cases() {
	counted >"$tmp/counted"
	figure_rows >"$tmp/figures"
	while read -r what _; do
		[ "$what" != packages ] || continue
		stated=$(readme_count "$what" "$here/../README.md")
		count=$(awk -v w="$what" '$1 == w { print $2 }' "$tmp/counted")
		if [ -z "$count" ]; then
			echo "$what, a figure of tests/counts.sh's table: tests/tables.awk counts nothing by that name"
		elif [ "$stated" != "$count" ]; then
			echo "$what, as tests/counts.sh reads it: the README states ${stated:-nothing}, the tables count $count"
		fi
	done <"$tmp/figures" >"$tmp/stale"
	readme_count packages "$here/../README.md" | tr ' ' '\n' | sed '/^$/d' | sort >"$tmp/stated"
	packages | sort -u >"$tmp/packages"
	cmp -s "$tmp/stated" "$tmp/packages" ||
		echo "packages, as tests/counts.sh reads them: the README names $(tr '\n' ' ' <"$tmp/stated")where the needs have $(tr '\n' ' ' <"$tmp/packages")" >>"$tmp/stale"
	[ ! -s "$tmp/stale" ] || fail "the README's figures about the suite are stale:" "$(cat "$tmp/stale")"
	unread_figures "$here/../README.md" >"$tmp/unread"
	[ ! -s "$tmp/unread" ] ||
		fail "the README states figures about the suite that tests/counts.sh does not read, so nothing checks:" "$(cat "$tmp/unread")"
	count=$(awk '$1 == "here" { print $2 }' "$tmp/counted")
	[ "$count" = "$HEUN_TEST_CASES" ] ||
		fail "CTest registered $HEUN_TEST_CASES cases, where the tables count $count for this build"
}

# Each figure the README's prose states about the error, in the words around
# it, is the one accuracy.awk derives from the solution and the method:
# found there, in a paragraph, and not in a table, a code block or an
# image's text that repeats it.
readme_error_figures() {
	awk_to "$tmp/figures" -v readme=1 -f "$here/accuracy.awk" </dev/null
	[ -s "$tmp/figures" ] || fail "accuracy.awk gave no figures"
	awk_to "$tmp/prose" '/^```/ { code = !code; print ""; next }
		code || /^    / || /^[|]/ || substr($0, 1, 2) == "![" || $0 == "" { print ""; next }
		{ printf "%s ", $0 }' "$here/../README.md"
	while IFS= read -r words; do
		grep -qF -- "$words" "$tmp/prose" || fail "the README's prose does not say: $words"
	done <"$tmp/figures"
}

# The plot's comment holds what was drawn: the records, their errors, the
# solution and the band. Under any gnuplot, a plot drawn from another table
# or another accuracy.awk is stale. Whether the records stray is the
# accuracy case's to say.
readme_plot_data() {
	run "$heun"
	from_windows_text "$tmp/out"
	awk_to "$tmp/got" -v plot=1 -f "$here/accuracy.awk" "$tmp/out"
	awk_to "$tmp/want" 'NR == 2 && /^<!-- drawn by .* from$/ { inside = 1; next } /^-->$/ { exit } inside' \
		"$here/../docs/heun.svg"
	shows_now "what docs/heun.svg was drawn from" "heun | awk -v plot=1 -f tests/accuracy.awk"
}

# The problem the README states is the one tests/derive.py solves, in the
# same notation: the equation and its starting value, shown on a line of
# their own, and the interval and the steps in the prose; and wherever the
# prose gives the starting value again, it is that one.
readme_problem() {
	derived_problem
	equation=$(cat "$tmp/want")
	awk_to "$tmp/got" '/^    y\047 = / { sub(/^    /, ""); sub(/,$/, ""); print; exit }' "$here/../README.md"
	shows_now "the README's equation" "tests/derive.py --problem"
	tr '\n' ' ' <"$here/../README.md" | tr -s ' ' >"$tmp/prose"
	grep -qF -- "$interval" "$tmp/prose" || fail "the README does not say: $interval"
	start=${equation##*,    }
	x0=${start%%)*}
	grep -oE "$(printf '%s' "$x0" | sed 's/[().]/[&]/g')[)] = [0-9]+([.][0-9]+)?" "$tmp/prose" |
		grep -vxF -- "$start" >"$tmp/stray"
	[ ! -s "$tmp/stray" ] || fail "the README gives another starting value than $start:" "$(cat "$tmp/stray")"
}

# Each version of CMake that the documents and the build's comments say
# heun needs is the one the build requires: the oldest, that of
# cmake_minimum_required in CMakeLists.txt; the presets', that of
# cmakeMinimumRequired in CMakePresets.json. Each statement is found by the
# words around it, below, a statement a line: FILE, the version it states
# (oldest or presets), and the words before and after the version, split
# at a bar. A statement reworded is one to point at here again.
readme_cmake_versions() {
	top=$here/..
	oldest=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9]*[.][0-9]*\).*/\1/p' "$top/CMakeLists.txt")
	presets=$(tr -d ' \n' <"$top/CMakePresets.json" |
		sed -n 's/.*"cmakeMinimumRequired":{"major":\([0-9]*\),"minor":\([0-9]*\).*/\1.\2/p')
	[ -n "$oldest" ] || fail "CMakeLists.txt's cmake_minimum_required gives no version"
	[ -n "$presets" ] || fail "CMakePresets.json's cmakeMinimumRequired gives no version"
	while IFS='|' read -r cv_file cv_which cv_before cv_after; do
		case $cv_which in
		oldest) cv_want=$oldest cv_from=CMakeLists.txt ;;
		*) cv_want=$presets cv_from=CMakePresets.json ;;
		esac
		# The file's text on one line, each comment's # taken off.
		sed 's/^[ \t]*#* *//' "$top/$cv_file" | tr '\n' ' ' | tr -s ' ' >"$tmp/text"
		awk_to "$tmp/stated" -v before="$cv_before" -v after="$cv_after" '
			{ s = $0
			  while (i = index(s, before)) {
				s = substr(s, i + length(before))
				if (match(s, /^[0-9]+[.][0-9]+/) && substr(s, RLENGTH + 1, length(after)) == after)
					print substr(s, 1, RLENGTH)
			  } }' "$tmp/text"
		[ -s "$tmp/stated" ] || echo "$cv_file no longer says \"$cv_before...$cv_after\", the version $cv_from requires"
		awk -v f="$cv_file" -v b="$cv_before" -v a="$cv_after" -v from="$cv_from" -v want="$cv_want" \
			'$0 != want { printf "%s: \"%s%s%s\", where %s requires %s\n", f, b, $0, a, from, want }' "$tmp/stated"
	done >"$tmp/stale" <<EOF
README.md|oldest|, CMake | or newer and make
README.md|oldest|With CMake | or 3.19
README.md|oldest|(with CMake | or 3.19
README.md|presets|preset, which needs CMake | or newer
CONTRIBUTING.md|oldest|(with CMake | or 3.19
CONTRIBUTING.md|oldest|CMake | builds and tests heun
CONTRIBUTING.md|presets|the presets need |
CMakeLists.txt|oldest|CMake | builds and tests heun
CMakeLists.txt|presets|the presets need |
.ci/fresh-roots|oldest|oldest CMake heun supports, |
.ci/fresh-roots|presets|the presets' CMake |
.ci/fresh-roots|presets|The presets need CMake |
EOF
	[ ! -s "$tmp/stale" ] || fail "the versions of CMake stated are not those the build requires:" "$(cat "$tmp/stale")"
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
