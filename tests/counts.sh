# shellcheck shell=sh disable=SC2154 # its variables are set by tests/lib.sh, which sources it
# The figures the README states about the suite: as the README states them
# (readme_count), which sentences state others (unread_figures), and what
# the tables count (counted). Sourced by tests/lib.sh, and by CI's scripts
# for readme_count alone.

# The figures, one a row: the name tests/tables.awk's count gives the
# figure, and the words that state it in the README, a basic regular
# expression whose group is the figure, read across line breaks. One row
# is all a new figure takes here: readme.counts compares each row with the
# count of its name, and fails where the tables count nothing by that name,
# and unread_figures passes no sentence but those a row reads. packages is
# no figure but the list the skipping cases lack, compared as a set.
# shellcheck disable=SC2034 # read by readme_count and figures, from this file
figures='
# figure     the words in the README
skips        \([0-9][0-9]*\) of the [0-9][0-9]* cases skip
cases        [0-9][0-9]* of the \([0-9][0-9]*\) cases skip
container    and \([0-9][0-9]*\) of them where no mount namespace can be made
packages     `apt-get install \([^`]*\)` installs what they lack
'

# figure_rows: the rows of the figures' table, "NAME WORDS" a line.
figure_rows() {
	printf '%s\n' "$figures" | sed '/^#/d; /^$/d'
}

# readme_count WHAT README: what README states for the figure WHAT of the
# table above, read from its prose whatever the line breaks, for the case
# that holds it (readme.counts) and for CI's fresh roots, which see what
# skips there; nothing where README states no such figure.
readme_count() {
	rc_words=$(figure_rows | sed -n "s/^$1  *//p")
	[ -n "$rc_words" ] || return 1
	{ printf ' ' && tr '\n' ' ' <"$2"; } | tr -s ' ' | sed -n "s/.* $rc_words.*/\\1/p"
}

# unread_figures README: each sentence of README that states a figure about
# the suite (a number of cases or topics) that no row of the table reads,
# one a line: a figure there would be checked by nothing.
unread_figures() {
	figure_rows | sed 's/^[a-z]*  *//; s/\\[()]//g' >"$tmp/read"
	tr '\n' ' ' <"$1" | tr -s ' ' | sed 's/[.] /.\
/g' | grep -E '(^|[^0-9.])[0-9]+ ([A-Za-z-]+ ){0,2}(cases?|topics?)([^A-Za-z]|$)' |
		while IFS= read -r uf_sentence; do
			uf_read=
			while IFS= read -r uf_words; do
				! printf '%s\n' "$uf_sentence" | grep -q -- "$uf_words" || uf_read=1
			done <"$tmp/read"
			[ -n "$uf_read" ] || printf '%s\n' "$uf_sentence"
		done
}

# counted: the figures the README states, counted from every topic's table
# and the needs by tests/tables.awk, one "WHAT N" a line, for the WHATs of
# readme_count; then those this build registers (here).
counted() {
	tables count "$here/needs.sh" "$here"/cases/*.sh
}
