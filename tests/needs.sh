# shellcheck shell=sh disable=SC2154 # its variables are set by tests/lib.sh, which sources it
# The needs: what a case may need beyond a plain run of heun, each a row of
# the table below, and, for a need of every platform, a function need_NAME
# beside the others, which tells whether a case can have it here. A
# maintainer adds a need here, its row and, where it is had on every
# platform, its function, and changes where a need is had here, in its row
# or in the platforms' table; tests/tables.awk, the one reader of both tables,
# holds the rules they keep. Sourced by tests/lib.sh, after
# tests/helpers.sh.

# The platforms a need's row may name: where it is had, by the words of the
# build, which tests/CMakeLists.txt gives in HEUN_TEST_BUILD, and says what
# each means, and a case run by hand with an EMULATOR adds emulated to. A
# platform is had by any build, by a build with a word, or by one without
# it (!WORD), and what a case that needs what it lacks says of the build.
# A new platform is a row here, and, for a new word, the build's test that
# gives it there.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
platforms='
# platform     had by        a build that lacks it
all            any           -
posix          !windows      a build for Windows
windows        windows       a build for a POSIX system
native         !emulated     a build run through an emulator
unsanitized    !sanitized    a build with a sanitizer
dynamic        !static       a build linked statically
'

# The needs, one a row: a need's name; its platform; the Debian package
# that provides it, where it is a tool that a system with only the README's
# set-up lacks (- where every such system has it); what shows that package
# installed, a command or a path; whether it is had where no mount
# namespace can be made (container), that is without CAP_SYS_ADMIN and
# without a user namespace, as in a container's root or as another user in
# a chroot; and, to the line's end, what it is, and why a build may lack
# it. A case that relies on a need its build lacks by its platform is not
# listed there, so not registered; run by hand, it skips, saying what it
# needs and which build lacks it, from this row and the platform's. The figures the README states about
# the suite are counted from these rows and the topics' tables, and CI
# installs what the packages column names.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
needs='
# need             platform     package            installed as                              container  what it is
signals            posix        -                  -                                         yes        SIGPIPE, SIGXFSZ and a file-size limit, which Windows has none of
no_sigpipe         windows      -                  -                                         yes        no SIGPIPE, so that a pipe whose reader has gone is a write error like any other, where a POSIX system ends heun by SIGPIPE or reports EPIPE with it ignored, as write_error.sigpipe and write_error.broken_pipe hold
terminal           posix        -                  -                                         yes        a Unix terminal to put heun on, which a Windows console is not
modes              posix        -                  -                                         yes        POSIX file modes and file status flags, which Windows has not
sockets            posix        -                  -                                         yes        a socket given as standard output, which the C runtime of Wine cannot write to
tracing            posix        -                  -                                         yes        the system calls of heun itself, for strace to trace, which through Wine would be the calls of Wine, not of Windows
own_env            posix        -                  -                                         yes        an environment, a HOME and a TMPDIR for heun alone, where Wine needs its own to start and keeps files of its own in TMPDIR
console            windows      -                  -                                         yes        a console for heun alone, as a double click gives it, which only Windows gives a program; terminal.interactive holds a Unix terminal
native             native       -                  -                                         yes        heun run as it is, by no emulator, whose own files, memory and threads a trace or a limit would take for those of heun, and which gives heun an argv[0] of its own
tree               native       -                  -                                         yes        files of the tree alone, and no run of heun: the same in every build, so judged by the suite of a native build, and left out of that of an emulated one, which would judge the same files again
unsanitized        unsanitized  -                  -                                         yes        heun without the runtime of a sanitizer, which reads /proc/self, reserves terabytes of address space and starts a thread of its own
python3            all          python3            /usr/bin/python3                          yes        Python 3, which runs tests/spawn.py
strace             all          strace             strace                                    yes        strace, able to trace and inject faults
groff              all          groff-base         groff                                     yes        groff, which renders the manual page
comma_locale       all          locales            /usr/share/i18n/locales/de_DE             yes        a locale with a decimal comma, installed or built
translated_locale  all          locales,libc-l10n  /usr/share/locale/de/LC_MESSAGES/libc.mo  yes        a locale in which the C library speaks another language
timeout            all          -                  -                                         yes        timeout(1)
prlimit            all          -                  -                                         yes        prlimit(1), which sets a limit for heun alone
process_limit      all          -                  -                                         yes        a limit on the processes that binds heun
dev_full           all          -                  -                                         yes        /dev/full, a device that is always full
large_file         all          -                  -                                         yes        a sparse file past 3 GiB, which the file system and the file-size limit allow
mount_ns           all          -                  -                                         no         a mount namespace for the case alone
case_count         all          -                  -                                         yes        the number of cases CTest registered
dynamic            dynamic      -                  -                                         yes        heun linked dynamically, so that the loader can put a library before its C library
getenv_log         all          -                  -                                         yes        the library of tests/getenv_log.cpp, built beside heun
git                all          git                git                                       yes        git, and a source tree that is a checkout of its own
'

# packages: the packages the needs name, one a line.
packages() {
	tables packages "$here/needs.sh" | awk '{ print $2 }' | tr , '\n'
}

# need_NAME, for a need whose platform is all, succeeds where a case can
# have NAME here; where it cannot, it prints why, on one line, and fails.
# The harness runs it in a subshell, so it changes nothing for the case. A
# need of another platform has no function: its row and its platform's say
# why a build lacks it.
# lacks WHY: the need is not had, for the reason WHY.
lacks() {
	printf '%s\n' "$1"
	return 1
}
# have COMMAND: COMMAND is on PATH.
have() {
	command -v "$1" >/dev/null 2>&1 || lacks "$1 not found"
}
need_python3() { have python3; }
need_timeout() { have timeout; }
need_groff() { have groff; }
need_prlimit() { have prlimit; }
# A process limit that binds heun: any user's but root's, so as root heun
# runs as a user of its own (own_user), switched to by setpriv (util-linux,
# as prlimit is).
need_process_limit() {
	have prlimit || return 1
	npl_user=$(own_user)
	[ -n "$npl_user" ] || return 0
	have setpriv || return 1
	setpriv --reuid="$npl_user" --regid="$npl_user" --clear-groups true 2>/dev/null ||
		lacks "root is bound by no process limit, and setpriv cannot make heun a user of its own here (that needs CAP_SETUID and CAP_SETGID)"
}
# own_user: where the case runs as root, whom no process limit binds, the
# id of a user of heun's own, which no other process has, derived from the
# case's process; elsewhere nothing, and heun runs as the case's own user.
own_user() {
	[ "$(id -u)" != 0 ] || echo $((2000000000 + $$))
}
need_dev_full() {
	[ -w /dev/full ] || lacks "no /dev/full to write to"
}
# strace, able to trace and inject faults here. The probe writes, so its
# trace shows whether the fault really was injected, and not only that
# strace could start.
need_strace() {
	have strace || return 1
	strace -o "$tmp/probe" -e "trace=$moves" -e "inject=$moves:error=EIO:when=1" \
		echo probe >/dev/null 2>&1
	grep -q 'INJECTED' "$tmp/probe" 2>/dev/null || lacks "strace cannot trace and inject faults here"
}
# A sparse file a little past 3 GiB in the scratch directory: the file
# system takes one, and the file-size limit lets a file grow that far.
# SIGXFSZ is ignored, so that truncate fails at the limit, and says so.
need_large_file() {
	have truncate || return 1
	nlf_err=$(
		trap '' XFSZ
		truncate -s 3G "$tmp/large.probe" 2>&1 && truncate -s +64K "$tmp/large.probe" 2>&1
	)
	nlf_status=$?
	rm -f "$tmp/large.probe"
	[ "$nlf_status" -eq 0 ] ||
		lacks "no sparse file of 3 GiB here, in the file system or within the file-size limit (truncate: ${nlf_err##*: })"
}
# A mount namespace of the case's own, for a small file system, as
# in_mount_ns makes it: with CAP_SYS_ADMIN, or else in a user namespace of
# its own, where one can be made and mount in; a chroot allows none, nor do
# some systems and containers. The probe mounts, since some systems let a
# user make a user namespace but not mount in it.
need_mount_ns() {
	have unshare || return 1
	unshare -m true 2>/dev/null && return 0
	nmn_err=$(unshare -c --keep-caps -m mount -t tmpfs -o size=4k tmpfs "$tmp/cwd" 2>&1) ||
		lacks "no mount namespace of its own, for a small file system: unshare -m needs CAP_SYS_ADMIN, which this process lacks, and unshare -c --keep-caps -m a user namespace to mount in, which it cannot make here ($(printf '%s\n' "$nmn_err" | head -n 1))"
}
need_comma_locale() {
	comma_locale >/dev/null || comma_locale
}
# comma_locale: a locale whose decimal separator is a comma, found or made
# for the case: its name and then the LOCPATH to find it in, if it needs
# one, on one line; where there is none, why, and it fails. The locale is an
# installed one if there is one, else one built in the scratch directory by
# localedef from the locale sources, which minimal systems leave out, once
# a case; built for Latin-1, whose character map takes a quarter of the
# time UTF-8's does. LOCPATH is a list split at colons, so a built one is
# named relative to the scratch directory heun runs in, whatever the path
# of that directory holds.
comma_locale() {
	have locale || return 1
	for cl_name in $(locale -a 2>/dev/null); do
		if is_comma "" "$cl_name"; then
			echo "$cl_name"
			return 0
		fi
	done
	if [ ! -d "$tmp/locales" ] && command -v localedef >/dev/null 2>&1; then
		# localedef may warn and still build, or fail for want of
		# sources; whether the result has a decimal comma is what counts.
		mkdir "$tmp/locales"
		localedef -i de_DE -f ISO-8859-1 "$tmp/locales/de_DE.ISO-8859-1" >"$tmp/localedef.log" 2>&1
	fi
	if is_comma ../locales de_DE.ISO-8859-1; then
		echo "de_DE.ISO-8859-1 ../locales"
		return 0
	fi
	lacks "no locale with a decimal comma installed or buildable here$(
		[ -s "$tmp/localedef.log" ] && printf ' (localedef: %s)' "$(head -n 1 "$tmp/localedef.log")")"
}
# is_comma LOCPATH LOCALE: LOCALE, found through LOCPATH, has a decimal comma.
is_comma() {
	[ "$(cd "$tmp/cwd" && LOCPATH=$1 LC_ALL=$2 locale decimal_point 2>/dev/null)" = , ]
}
# comma_env: the variables, as words for env, that put a program run in the
# scratch directory in the locale comma_locale gives: LOCPATH, LANG, LC_ALL
# and LANGUAGE, the locale's language; where there is none, why, and it
# fails.
comma_env() {
	ce_locale=$(comma_locale) || {
		echo "$ce_locale"
		return 1
	}
	# shellcheck disable=SC2086 # the name, and the LOCPATH if any
	set -- $ce_locale
	echo "LOCPATH=${2-} LANG=$1 LC_ALL=$1 LANGUAGE=${1%%_*}"
}
# A locale in which the C library's messages are translated: the one
# comma_locale gives, where the C library's translations (Debian:
# libc-l10n) give its words for an error in that locale's language.
need_translated_locale() {
	ntl_env=$(comma_env) || {
		echo "$ntl_env"
		return 1
	}
	ntl_words=$(cd "$tmp/cwd" && LC_ALL=C cat /nonexistent/probe 2>&1)
	# shellcheck disable=SC2086 # the variables, one a word
	[ "$ntl_words" != "$(cd "$tmp/cwd" && env $ntl_env cat /nonexistent/probe 2>&1)" ] ||
		lacks "the C library's messages are not translated in the locale of $ntl_env here"
}
# git, and a source tree that is a git checkout of its own, whose tracked
# files are the project's: a copy without .git, an export, or a tree inside
# another project's checkout cannot tell its own files from a user's.
# A checkout that another user owns git refuses to read, for safety, unless
# its configuration names it a safe directory.
need_git() {
	have git || return 1
	if ! ng_top=$(git -C "$here/.." rev-parse --show-toplevel 2>"$tmp/git.err"); then
		if grep -qE 'dubious ownership|owned by someone else' "$tmp/git.err"; then
			lacks "the source tree is a git checkout that another user owns, which git refuses to read for this one, so git cannot tell which files are the project's, or when they changed (git config --global --add safe.directory PATH lets it read one)"
			return
		fi
		lacks "the source tree is no git checkout, so git cannot tell which files are the project's, or when they changed (git: $(head -n 1 "$tmp/git.err"))"
		return
	fi
	[ "$(cd "$ng_top" && pwd -P)" = "$(cd "$here/.." && pwd -P)" ] ||
		lacks "the source tree lies inside another git checkout, $ng_top, so git cannot tell which files are the project's, or when they changed"
}
# HEUN_TEST_NO_GETENV_LOG says why the build made no library.
need_getenv_log() {
	if [ -f "${HEUN_TEST_GETENV_LOG-}" ]; then
		return 0
	elif [ -n "${HEUN_TEST_NO_GETENV_LOG-}" ]; then
		lacks "$HEUN_TEST_NO_GETENV_LOG"
	else
		lacks "HEUN_TEST_GETENV_LOG names no library: CTest sets it to that of tests/getenv_log.cpp, built beside heun"
	fi
}
need_case_count() {
	[ -n "${HEUN_TEST_CASES-}" ] ||
		lacks "HEUN_TEST_CASES is not set: CTest sets it to the number of cases it registered"
}
