// strerror NAME: print the text this C library gives for the errno NAME, so
// that the tests compare heun's message with its own library's words.

#include <cerrno>
#include <cstdio>
#include <cstring>

// The errnos the tests name, each beside its name.
static const char *const names[] = {"EAGAIN", "EBADF", "ECONNREFUSED", "ECONNRESET",
                                    "EFBIG",  "EIO",   "ENOSPC",       "EPIPE"};
static const int values[] = {EAGAIN, EBADF, ECONNREFUSED, ECONNRESET, EFBIG, EIO, ENOSPC, EPIPE};

// The errno named NAME, or 0 for a name the tests do not use.
static int value(const char *name)
{
	for (unsigned i = 0; i < sizeof names / sizeof names[0]; i++) {
		if (std::strcmp(name, names[i]) == 0) {
			return values[i];
		}
	}
	return 0;
}

int main(int argc, char **argv)
{
	int e = argc == 2 ? value(argv[1]) : 0;
	if (e == 0) {
		std::fputs("usage: strerror NAME, one of", stderr);
		for (const char *n : names) {
			std::fprintf(stderr, " %s", n);
		}
		std::fputs("\n", stderr);
		return 2;
	}
	std::printf("%s\n", std::strerror(e));
	return std::fclose(stdout) != 0 ? 1 : 0;
}
