#!/bin/sh
# What the README shows and states is what heun and its suite do now.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                   needs        body
readme.table             -            readme_output
readme.accuracy          -            readme_accuracy_command
readme.counts            case_count   readme_cases
readme.error_figures     -            readme_error_figures
readme.plot_data         -            readme_plot_data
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
	awk_to "$tmp/want" '/^[|] x [|]/ { inside = 1 } inside && !/^[|]/ { exit } inside' \
		"$here/../README.md"
	shows_now "the README's accuracy table" "$cmd"
}

# Each figure the README states about the suite (tests/counts.sh) is the
# one the tables and the needs give, and so is the list of packages that
# the skipping cases lack; the README states no other figure about the
# suite, which nothing would check; and what the tables give for this
# platform is what CTest registered.
readme_cases() {
	counted >"$tmp/counted"
	for what in cases skips container; do
		stated=$(readme_count "$what" "$here/../README.md")
		count=$(awk -v w="$what" '$1 == w { print $2 }' "$tmp/counted")
		[ "$stated" = "$count" ] ||
			echo "$what, as tests/counts.sh reads it: the README states ${stated:-nothing}, the tables count $count"
	done >"$tmp/stale"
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

# shellcheck source=../lib.sh
. "$(dirname -- "$0")/../lib.sh"
