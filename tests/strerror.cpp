// strerror NAME: print the text this C library gives for the errno NAME, so
// that the tests compare heun's message with its own library's words.

#include <cerrno>
#include <cstdio>
#include <cstring>

static const struct {
	const char *name;
	int value;
} errs[] = {{"EBADF", EBADF}, {"EFBIG", EFBIG}, {"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EPIPE", EPIPE}};

int main(int argc, char **argv)
{
	if (argc == 2) {
		for (const auto &c : errs) {
			if (std::strcmp(argv[1], c.name) == 0) {
				std::printf("%s\n", std::strerror(c.value));
				return std::fclose(stdout) != 0 ? 1 : 0;
			}
		}
	}
	std::fprintf(stderr, "usage: strerror EBADF|EFBIG|EIO|ENOSPC|EPIPE\n");
	return 2;
}
