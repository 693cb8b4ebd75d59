# shellcheck shell=sh
# readme_count WHAT README: a figure that README states about the suite,
# read from its prose whatever the line breaks, for the case that holds it
# (readme.counts) and for CI's fresh roots, which see what skips there;
# nothing where README states no such figure. WHAT is one of:
#
#	skips      the cases that skip on a fresh system: "N of the M cases skip"
#	cases      the cases a build registers: M
#	container  those that skip without CAP_SYS_ADMIN as well: "and K of
#	           them as another user or in a container without CAP_SYS_ADMIN"
#	packages   what the skipping cases lack: "`apt-get install PACKAGE...`
#	           installs what they lack"
readme_count() {
	tr '\n' ' ' <"$2" | tr -s ' ' | case $1 in
	skips) sed -n 's/.* \([0-9][0-9]*\) of the [0-9][0-9]* cases skip.*/\1/p' ;;
	cases) sed -n 's/.* [0-9][0-9]* of the \([0-9][0-9]*\) cases skip.*/\1/p' ;;
	container) sed -n 's/.* and \([0-9][0-9]*\) of them as another user or in a container without CAP_SYS_ADMIN.*/\1/p' ;;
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
