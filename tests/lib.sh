# shellcheck shell=sh
# The harness. Each topic file in tests/cases/ sets `cases`, its table,
# defines the bodies the table names, and sources this file last, from the
# directory part of its $0 (${0%"${0##*/}"}, empty for a bare name), which
# starts no program as dirname would; this file then lists the table for
# CMake or runs one case of it:
#
#	sh tests/cases/TOPIC.sh --list
#	sh tests/lib.sh --list TOPIC-FILE...
#	sh tests/cases/TOPIC.sh CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]
#	sh tests/lib.sh --packages
#
# A row of the table is a case's name, what it needs (a comma-separated list
# of the needs of tests/needs.sh, or -) and its body: a function of the
# topic file and its arguments, as the shell reads them. --list prints the
# names of the cases this build has, one a line, of the topic, or of every
# topic file given, as CMake asks once for them all; it
# fails, naming it, on a row that breaks a rule of tests/tables.awk, which
# reads every table and holds their rules, and on a command that the
# suite's files call by a name that is defined nowhere (tests/calls.awk).
# --packages prints what CI installs for the needs.
#
# STRERROR is tests/strerror.cpp built as heun is: the words of heun's own C
# library for an errno. With an EMULATOR (a cross build's), both programs
# run through it. A case exits with 0 when it passes, 1 when it fails and 77
# when it skips, for want of one of its needs here; with HEUN_TESTS_STRICT
# set to a non-empty value, as CI sets it, a case that cannot run fails.
# Every verdict is one line, on the case's own output, with its reason.
#
# The environment: HEUN_TEST_SHELL names the shell, with its options, that
# runs the cases (sh if unset), for a case that starts a shell of its own;
# HEUN_TEST_BUILD holds the words that say what the build is, which
# tests/CMakeLists.txt decides and the platforms of tests/needs.sh read, so
# they decide the cases it has; HEUN_TEST_CASES is the number of the topics' cases
# CTest registered, for readme.counts.
#
# This file holds the verdicts' protocol and the dispatch alone: a
# maintainer changes a helper in tests/helpers.sh, a need in
# tests/needs.sh, a rule of the tables in tests/tables.awk.

topic=$0
# dir_of PATH: the directory that holds PATH, a path to a file such as $0,
# as dirname(1) gives it (not for a path that ends in a slash or holds
# two slashes running), without starting it: every case pays
# for what this file does, and a suite runs some three thousand programs.
dir_of() {
	case $1 in
	*/*) d_of=${1%/*} ;;
	*) d_of=. ;;
	esac
	[ -n "$d_of" ] || d_of=/
}
# tests/, from a topic file in tests/cases/, or from this file run alone.
dir_of "$0"
as_lib=
case $0 in
*lib.sh) here=$d_of as_lib=1 ;;
*) here=$d_of/.. ;;
esac
# Made absolute in this shell, not in a subshell.
d_of=$PWD
CDPATH='' cd -- "$here" && here=$PWD && cd -- "$d_of" || exit 1
test_shell=${HEUN_TEST_SHELL:-sh}
name=
given=

# Verdicts go to the case's own output as it was when the case began, so
# that a reason is never lost in output the case has redirected.
exec 9>&1

# detail [DETAIL]: DETAIL, if any, indented on the lines below a verdict.
detail() {
	[ -z "${1-}" ] || printf '%s\n' "$1" | sed 's/^/    /' >&9
}

# fail WHY [DETAIL]: the case fails, saying why on its first line, after
# what it gave heun ($given, if set), and showing DETAIL below it.
fail() {
	printf 'FAIL %s: %s%s\n' "$name" "${given:+$given: }" "$1" >&9
	detail "${2-}"
	exit 1
}

# skip WHY [DETAIL]: the case cannot run here, and skips, or under
# HEUN_TESTS_STRICT fails, saying why.
skip() {
	if [ -n "${HEUN_TESTS_STRICT-}" ]; then
		fail "cannot run here: $1" "${2-}"
	fi
	printf 'SKIP %s: %s\n' "$name" "$1" >&9
	detail "${2-}"
	exit 77
}

# shellcheck source=tests/helpers.sh
. "$here/helpers.sh"
# shellcheck source=tests/needs.sh
. "$here/needs.sh"
# shellcheck source=tests/counts.sh
. "$here/counts.sh"

# What the build is, decided here once: the words CMake gives, and
# emulated where a case is run by hand with an EMULATOR.
build=${HEUN_TEST_BUILD-}
# built WORD: the build is WORD, one of HEUN_TEST_BUILD's.
built() {
	case " $build " in *" $1 "*) return 0 ;; esac
	return 1
}
case ${1-} in
--*) ;;
*) [ $# -le 3 ] || built emulated || build="$build emulated" ;;
esac
windows=
! built windows || windows=1

# tables WHAT [AWK-ARG...] FILE...: what tests/tables.awk answers, for this
# build, of the needs and the topic files FILE.
tables() {
	t_what=$1
	shift
	awk -f "$here/tables.awk" -v what="$t_what" -v build="$build" "$@"
}

# unknown_calls TOPIC-FILE...: each command that those and the harness's files
# call by name (tests/calls.awk says which words those are) and that this
# shell finds neither as a built-in nor on PATH, one "FILE:LINE: WORD" a
# line. A tool that a need is named for (strace, python3), or whose
# command shows a need's package installed (groff, for groff-base), is no
# slip where it is missing: the cases that call it need it, and skip
# without it.
unknown_calls() {
	tables needs "$here/needs.sh" >"$tmp/needs" || return 1
	set -- "$here/lib.sh" "$here/helpers.sh" "$here/needs.sh" "$here/counts.sh" "$@"
	awk -f "$here/calls.awk" "$@" | while read -r uc_file uc_line uc_word; do
		command -v "$uc_word" >/dev/null 2>&1 && continue
		! grep -qxF -- "$uc_word" "$tmp/needs" || continue
		eval "uc_file=\${$uc_file}"
		printf '%s:%s: %s\n' "$uc_file" "$uc_line" "$uc_word"
	done
}

# installed WHAT: what shows a need's package installed, a command or a
# path, is there.
installed() {
	case $1 in
	/*) [ -e "$1" ] ;;
	*) command -v "$1" >/dev/null 2>&1 ;;
	esac
}

case ${1-} in
--packages)
	# What CI installs for the cases: each need's package, after what shows
	# it installed.
	tables packages "$here/needs.sh"
	exit
	;;
--list)
	# What --list refuses, it says on standard error, naming the file, and
	# so stops the configure step.
	shift
	[ -n "$as_lib" ] || set -- "$topic"
	tmp=$(mktemp -d) || exit 1
	trap 'rm -rf "$tmp"' EXIT
	tables list "$here/needs.sh" "$@" >"$tmp/listed" || exit 1
	unknown_calls "$@" >"$tmp/unknown" || exit 1
	if [ -s "$tmp/unknown" ]; then
		printf 'a topic calls what is defined nowhere: no function of its own or of the harness, no built-in of the shell and no command on PATH:\n' >&2
		cat "$tmp/unknown" >&2
		exit 1
	fi
	cat "$tmp/listed"
	exit
	;;
esac

if [ $# -lt 3 ]; then
	echo "usage: sh $topic --list | CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]" >&2
	exit 2
fi
name=$1 heun=$2 strerror=$3
shift 3
case $heun in /*) ;; *) heun=$PWD/$heun ;; esac
case $strerror in /*) ;; *) strerror=$PWD/$strerror ;; esac
# The build tree's directory that holds heun, and any wrapper of it below;
# and the executable itself, which through an emulator $heun only runs.
dir_of "$heun"
# shellcheck disable=SC2034 # read by the cases that bind it into view, or read it
heun_dir=$d_of heun_file=$heun

# Some awks, and other tools, read and print numbers in the caller's locale;
# the cases compare bytes, so they speak C. invocation.comma_locale gives
# heun another locale, and what the README and heun(1) show runs in the
# caller's, through in_user_locale.
# shellcheck disable=SC2031 # the caller's, before any subshell
user_lc_all=${LC_ALL-} user_lc_all_set=${LC_ALL+set}
LC_ALL=C
export LC_ALL
tmp=$(mktemp -d) || exit 1
bin=
trap 'rm -rf "$tmp" ${bin:+"$bin"}' EXIT
mkdir "$tmp/cwd" "$tmp/home" "$tmp/tmpdir" || exit 1
# The case's body and its words, then its needs, one a line.
tables case -v name="$name" "$here/needs.sh" "$topic" >"$tmp/row" || fail "no such case in $topic"

# Through an emulator, each program is a script of that name that runs it
# there, so that every case, PATH included, runs it as it runs a native one.
# The scripts are made beside heun, in the build tree: a temporary directory
# may be mounted noexec, as hardened systems mount /tmp.
if [ $# -gt 0 ]; then
	emulator=
	for a; do
		emulator="$emulator $(quote "$a")"
	done
	wrap() {
		printf '#!/bin/sh\nexec%s %s "$@"\n' "$emulator" "$(quote "$2")" >"$bin/$1" &&
			chmod +x "$bin/$1"
	}
	bin=$(mktemp -d "$heun_dir/run.XXXXXX") || exit 1
	wrap heun "$heun" && wrap strerror "$strerror" || exit 1
	heun=$bin/heun strerror=$bin/strerror
fi

# Whether the case has each of its needs here. Where its build lacks one
# by the need's platform, the case says what it needs and which build
# lacks it; where the need is had on every platform, its function tells,
# and where it lacks one that a package provides and that package is not
# installed, the skip names it.
tab=$(printf '\t')
traced=
{
	IFS= read -r body
	while IFS=$tab read -r n n_platform n_had n_package n_installed n_lacked; do
		[ "$n" != strace ] || traced=1
		[ "$n_had" != 0 ] || skip "$n_lacked"
		[ "$n_platform" = all ] || continue
		why=$("need_$n") && continue
		[ "$n_package" = - ] || installed "$n_installed" ||
			why="$why (Debian: apt-get install $(printf '%s' "$n_package" | tr , ' '))"
		skip "$why"
	done
} <"$tmp/row"
# A sanitized build's leak checker refuses to run under a tracer, so a case
# that traces heun tells it not to.
if [ -n "$traced" ]; then
	ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
	export ASAN_OPTIONS
fi
eval "$body"
