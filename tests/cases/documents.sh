#!/bin/sh
# What the README and the manual page show is what heun does now, and the
# manual page renders without a warning.
cases='
# name                   needs        body
readme.table             -            readme_output
readme.accuracy          -            readme_accuracy_command
readme.counts            case_count   readme_cases
readme.error_figures     -            readme_error_figures
readme.plot_data         -            readme_plot_data
manual.examples          -            manual_examples
manual.render            groff        manual_renders
'

# The README's first code block is the output itself.
readme_output() {
	run "$heun"
	from_windows_text "$tmp/out"
	printf '\n' | cat "$tmp/out" - >"$tmp/got"
	awk_to "$tmp/want" '/^```/ { if (inside) exit; inside = 1; next } inside' "$here/../README.md"
	shown "the README's output" heun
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
			"$(said "$tmp/got")
$(said "$tmp/err")"
	awk_to "$tmp/want" '/^[|] x [|]/ { inside = 1 } inside && !/^[|]/ { exit } inside' \
		"$here/../README.md"
	shown "the README's accuracy table" "$cmd"
}

# The number of cases the README states is the number CTest registered,
# for Windows the number it states for a Windows build (tests/counts.sh).
# Elsewhere it is the number a build registers that runs heun natively and
# without a sanitizer; a build that does not leaves out the cases that need
# that, which the topics that name those needs list once it is taken for
# one.
readme_cases() {
	what=cases
	[ -z "$windows" ] || what=windows
	stated=$(readme_count "$what" "$here/../README.md")
	registered=$HEUN_TEST_CASES
	which="CTest registered $registered"
	if [ -z "$windows" ] && [ -n "${HEUN_TEST_EMULATOR-}${HEUN_TEST_SANITIZED-}" ]; then
		: >"$tmp/here" && : >"$tmp/native" || fail "cannot make files for the topics' lists"
		for t in "$here"/cases/*.sh; do
			grep -qw -e native -e unsanitized "$t" || continue
			# shellcheck disable=SC2086 # the shell and its options
			$test_shell "$t" --list >>"$tmp/here" &&
				HEUN_TEST_EMULATOR='' HEUN_TEST_SANITIZED='' $test_shell "$t" --list >>"$tmp/native" ||
				fail "$t --list failed"
		done
		registered=$((registered + $(wc -l <"$tmp/native") - $(wc -l <"$tmp/here")))
		which="a native build without a sanitizer registers $registered (CTest registered $HEUN_TEST_CASES here)"
	fi
	[ "$stated" = "$registered" ] ||
		fail "the README says there are ${stated:-(it says nothing; tests/counts.sh says what it reads)} cases, where $which"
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
	shown "what docs/heun.svg was drawn from" "heun | awk -v plot=1 -f tests/accuracy.awk"
}

# Each "$ command" line of EXAMPLES, run with this heun first on PATH,
# prints the lines that follow it up to the next command or .EE. PATH gets a
# directory of its own, named relative to the directory the example runs
# in, since PATH is split at colons and the path of that directory may hold
# one.
manual_examples() {
	awk_to "$tmp/count" -v dir="$tmp" '
		function roff_text(s) {
			gsub(/\\f[BIRP]/, "", s); gsub(/\\-/, "-", s)
			gsub(/\\[(]aq/, "\047", s); gsub(/\\[(]dq/, "\"", s); gsub(/\\e/, "\\", s)
			return s
		}
		/^[.]SH/ { examples = $2 == "EXAMPLES"; next }
		!examples { next }
		/^[.]EX/ { ex = 1; cur = 0; next }
		/^[.]EE/ { ex = 0; next }
		ex && /^[$] / { cur = ++n; print roff_text(substr($0, 3)) >(dir "/cmd" n); printf "" >(dir "/want" n); next }
		ex && cur { print roff_text($0) >(dir "/want" n) }
		END { print n + 0 }' "$here/../heun.1"
	count=$(cat "$tmp/count")
	[ "$count" -gt 0 ] || fail "no examples found in heun.1"
	# On Windows, the tools in an example read heun's CR LF as a newline, as
	# a reader in Windows' text mode does.
	mkdir "$tmp/path" || fail "cannot make a directory for PATH"
	if [ -n "$windows" ]; then
		printf '#!/bin/sh\n%s "$@" | tr -d %s\n' "$(quote "$heun")" "'\\r'" >"$tmp/path/heun" &&
			chmod +x "$tmp/path/heun"
	else
		ln -s "$heun" "$tmp/path/heun"
	fi || fail "cannot put heun in a directory for PATH"
	i=1
	while [ "$i" -le "$count" ]; do
		# shellcheck disable=SC2086 # the shell and its options
		(cd "$tmp" && PATH=path:$PATH in_user_locale $test_shell -c "$(cat "$tmp/cmd$i")") >"$tmp/got" 2>"$tmp/err" ||
			fail "example failed: $(cat "$tmp/cmd$i"); standard error:" "$(said "$tmp/err")"
		from_windows_text "$tmp/got"
		# The page shows whole lines, so a last line left open is closed.
		[ ! -s "$tmp/got" ] || [ "$(tail -c 1 "$tmp/got" | od -An -tx1)" = " 0a" ] ||
			printf '\n' >>"$tmp/got"
		mv "$tmp/want$i" "$tmp/want"
		shown "what heun(1) shows" "$(cat "$tmp/cmd$i")"
		i=$((i + 1))
	done
}

# The manual page renders without a single warning from the formatter.
manual_renders() {
	groff -man -ww -z "$here/../heun.1" >"$tmp/out" 2>"$tmp/err" ||
		fail "groff failed:" "$(said "$tmp/err")"
	[ ! -s "$tmp/err" ] || fail "groff warns:" "$(cat "$tmp/err")"
}

# shellcheck source=../lib.sh
. "$(dirname -- "$0")/../lib.sh"
