// strerror NAME: print the text this C library gives for the errno NAME, so
// that the tests compare heun's message with its own library's words.

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
	static const struct {
		const char *name;
		int value;
	} codes[] = {
	    {"EBADF", EBADF}, {"EFBIG", EFBIG}, {"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EPIPE", EPIPE}};

	if (argc == 2) {
		for (const auto &c : codes) {
			if (std::strcmp(argv[1], c.name) == 0) {
				std::printf("%s\n", std::strerror(c.value));
				return std::fclose(stdout) != 0 ? 1 : 0;
			}
		}
	}
	std::fprintf(stderr, "usage: strerror EBADF|EFBIG|EIO|ENOSPC|EPIPE\n");
	return 2;
}
