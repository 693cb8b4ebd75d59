# shellcheck shell=sh disable=SC2154 # its variables are set by tests/lib.sh, which sources it
# The figures the README states about the suite: as the README states them
# (readme_count), which sentences state others (unread_figures), and what
# the tables count (counted). Sourced by tests/lib.sh, and by CI's scripts
# for readme_count alone. A new figure of the README's about the suite is
# a WHAT of readme_count here and of tests/tables.awk's count, and
# readme.counts compares the two.

# readme_count WHAT README: a figure that README states about the suite,
# read from its prose whatever the line breaks, for the case that holds it
# (readme.counts) and for CI's fresh roots, which see what skips there;
# nothing where README states no such figure. WHAT is one of:
#
#	skips      the cases that skip on a fresh system: "N of the M cases skip"
#	cases      the cases a build registers: M
#	container  those that skip where no mount namespace can be made as
#	           well: "and K of them where no mount namespace can be made"
#	packages   what the skipping cases lack: "`apt-get install PACKAGE...`
#	           installs what they lack"
readme_count() {
	tr '\n' ' ' <"$2" | tr -s ' ' | case $1 in
	skips) sed -n 's/.* \([0-9][0-9]*\) of the [0-9][0-9]* cases skip.*/\1/p' ;;
	cases) sed -n 's/.* [0-9][0-9]* of the \([0-9][0-9]*\) cases skip.*/\1/p' ;;
	container) sed -n 's/.* and \([0-9][0-9]*\) of them where no mount namespace can be made.*/\1/p' ;;
	packages) sed -n 's/.*`apt-get install \([^`]*\)` installs what they lack.*/\1/p' ;;
	esac
}

# unread_figures README: each sentence of README that states a figure about
# the suite (a number of cases or topics) that readme_count does not read,
# one a line: a figure there would be checked by nothing.
unread_figures() {
	tr '\n' ' ' <"$1" | tr -s ' ' | sed 's/[.] /.\
/g' | grep -v ' of the [0-9][0-9]* cases skip' |
		grep -E '(^|[^0-9.])[0-9]+ ([A-Za-z-]+ ){0,2}(cases?|topics?)([^A-Za-z]|$)'
}

# counted: the figures the README states, counted from every topic's table
# and the needs by tests/tables.awk, one "WHAT N" a line, for the WHATs of
# readme_count; then those this build registers (here).
counted() {
	tables count "$here/needs.sh" "$here"/cases/*.sh
}
