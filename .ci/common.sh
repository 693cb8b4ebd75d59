# shellcheck shell=bash
# What .ci/run and .ci/fresh-roots share, sourced by both from the top of
# the tree.

# Under CI (CI=true) whatever cannot run here fails, rather than skips: a
# test case, which reads HEUN_TESTS_STRICT (tests/lib.sh), and a step of
# CI's alike, since CI installs all that they need.
if [ "${CI-}" = true ]; then
	export HEUN_TESTS_STRICT=1
fi
strict() {
	[ -n "${HEUN_TESTS_STRICT-}" ]
}

# snapshot DIR: the tree under test copied into DIR, as a user copies a
# checkout: its tracked files as they stand, with a .git whose HEAD is the
# commit and whose index holds those files; or, where there is no
# repository (or no git), the tree less build/ and any .git.
snapshot() {
	mkdir -p "$1"
	snapshot_list | tar -T - -cf - | tar -xf - -C "$1"
	if git rev-parse --verify -q HEAD >/dev/null 2>&1; then
		git -C "$1" -c init.defaultBranch=main init -q
		git -C "$1" fetch -q --no-tags "$(pwd)" "$(git rev-parse HEAD)"
		git -C "$1" reset -q FETCH_HEAD
		git -C "$1" add -A
	fi
}

# shell_files: the project's shell files, one a line: the cases, their
# library, the figure's script and CI's own.
shell_files() {
	snapshot_list | grep -E '(^|/)[^/]*[.]sh$|^[.]ci/[^/]*$' | sort
}
# snapshot_list: the files of the tree under test, one a line, as snapshot
# takes them.
snapshot_list() {
	if git rev-parse --verify -q HEAD >/dev/null 2>&1; then
		git ls-files
	else
		find . \( -path ./build -o -path ./.git \) -prune -o -type f -print | sed 's|^[.]/||'
	fi
}

# The figures the README states about the suite.
# shellcheck source=../tests/counts.sh
. tests/counts.sh
