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
