// heun, written otherwise: the table formatted with snprintf and given to
// stdio in one fwrite, standard output line-buffered, as stdio has it on a
// terminal, in a buffer shorter than the table, which glibc and musl then
// hand to the system whole; a write that failed having taken none of the
// table, for a reason that may pass, is tried once more.
//
// Not a second heun but the suite's own check: a right program, which every
// case must pass, kept so that no case judges how main.cpp writes rather
// than what it writes.

#include <cerrno>
#include <cstdio>
#include <cstring>

int main()
{
	auto f = [](double x, double y) { return 0.4 * y + 0.002 * x * (1 - 0.2 * x); };
	// The table, longer than the buffer, goes past it to the system in one
	// write: from musl past any buffer, from glibc past one under 128
	// bytes. A buffer that held the table would send it in pieces.
	static char buf[64];
	std::setvbuf(stdout, buf, _IOLBF, sizeof buf);
	char table[256];
	size_t n = 0;
	double y = 1.0408;
	double x = 0.1;
	const double h = 0.1;
	n += std::snprintf(table + n, sizeof table - n, "\n y(%f) = %f", x, y);
	for (int i = 0; i <= 8; i++) {
		double k1 = f(x, y);
		double yz = y + h * k1;
		double k2 = f(x + h, yz);
		y = y + 0.5 * h * (k1 + k2);
		x = x + h;
		n += std::snprintf(table + n, sizeof table - n, "\n y(%f) = %f", x, y);
	}

	// Only a write that took nothing can be tried again without repeating
	// part of the table; a lost reader or peer is lost for good, and a
	// second write there would end heun by SIGPIPE.
	size_t put = std::fwrite(table, 1, n, stdout);
	if (put == 0 && std::ferror(stdout) &&
	    (errno == EINTR || errno == EAGAIN || errno == EIO)) {
		std::clearerr(stdout);
		put = std::fwrite(table, 1, n, stdout);
	}
	bool failed = put < n || std::fflush(stdout) != 0;
	int err = errno;
	if (std::fclose(stdout) != 0 && !failed) {
		failed = true;
		err = errno;
	}
	if (failed) {
		std::fprintf(stderr, "heun: write error: %s\n", std::strerror(err));
		return 1;
	}
	return 0;
}
