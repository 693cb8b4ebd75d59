#!/bin/sh
# What the manual page shows is what heun does now, and the page renders
# without a warning.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name           needs         body
manual.examples  -             manual_examples
manual.render    tree,groff    manual_renders
manual.problem   tree,python3  manual_problem
manual.date      tree,git      manual_date
'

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
			fail "example failed: $(cat "$tmp/cmd$i"); standard error:" "$(contents "$tmp/err")"
		from_windows_text "$tmp/got"
		# The page shows whole lines, so a last line left open is closed.
		[ ! -s "$tmp/got" ] || [ "$(tail -c 1 "$tmp/got" | od -An -tx1)" = " 0a" ] ||
			printf '\n' >>"$tmp/got"
		mv "$tmp/want$i" "$tmp/want"
		shows_now "what heun(1) shows" "$(cat "$tmp/cmd$i")"
		i=$((i + 1))
	done
}

# The manual page renders without a single warning from the formatter.
manual_renders() {
	groff -man -ww -z "$here/../heun.1" >"$tmp/out" 2>"$tmp/err" ||
		fail "groff failed:" "$(contents "$tmp/err")"
	[ ! -s "$tmp/err" ] || fail "groff warns:" "$(cat "$tmp/err")"
}

# The problem the page states is the one tests/derive.py solves, in the
# same notation once the page's markup is taken off: the equation and its
# starting value, the first line of an example, and the interval and the
# steps in the prose.
manual_problem() {
	derived_problem
	awk_to "$tmp/page" -v shown="$tmp/shown" '
		{ gsub(/\\f[BIRP]/, ""); gsub(/\\-/, "-") }
		/^[.]SH/ { if (on) exit; on = $2 == "DESCRIPTION"; next }
		!on { next }
		/^[.]EX/ { ex = 1; next }
		ex { if (!n++) print >shown; ex = 0; next }
		/^[.](I|B|BR|IR|RB) / { sub(/^[.][A-Z]+ /, "") }
		!/^[.]/ { printf "%s ", $0 }' "$here/../heun.1"
	mv "$tmp/shown" "$tmp/got" 2>/dev/null || fail "heun(1)'s DESCRIPTION shows no example"
	shows_now "heun(1)'s equation" "tests/derive.py --problem"
	grep -qF -- "$interval" "$tmp/page" || fail "heun(1)'s DESCRIPTION does not say: $interval"
}

# The page's date, on its title line, is not older than the last commit
# that changed the page, as its author dated it. In a shallow clone, the
# oldest commit there shows every file as changed, so where that is the
# one found, the last change cannot be told.
manual_date() {
	dated=$(sed -n 's/^[.]TH [^ ]* [^ ]* \([0-9-]*\) .*/\1/p' "$here/../heun.1")
	[ -n "$dated" ] || fail "heun.1's title line gives no date"
	git -C "$here/.." log -1 --format='%H %as' -- heun.1 >"$tmp/changed" 2>"$tmp/git.err" ||
		fail "git log failed:" "$(contents "$tmp/git.err")"
	read -r commit changed <"$tmp/changed" || fail "git knows no commit that changed heun.1"
	shallow=$(git -C "$here/.." rev-parse --git-path shallow) &&
		case $shallow in /*) ;; *) shallow=$here/../$shallow ;; esac
	! grep -qx "$commit" "$shallow" 2>/dev/null ||
		skip "the checkout is shallow, and its oldest commit is the last that git shows changing heun.1, so the page's last change cannot be told (git fetch --unshallow fetches the rest)"
	[ "$(printf '%s\n%s\n' "$dated" "$changed" | LC_ALL=C sort | head -n 1)" = "$changed" ] ||
		fail "heun.1 is dated $dated, before its last change, committed on $changed"
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
