// heun, written otherwise: each record formatted into a buffer of its own,
// and the ten records handed to the system in one writev(2), which is called
// again for what a partial write left; standard output closed with close(2).
//
// Not a second heun but the suite's own check: a right program, which every
// case must pass, kept so that no case judges how main.cpp writes rather
// than what it writes.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

int main()
{
	auto f = [](double x, double y) { return 0.4 * y + 0.002 * x * (1 - 0.2 * x); };
	char records[10][32];
	iovec iov[10];
	double y = 1.0408;
	double x = 0.1;
	const double h = 0.1;
	for (int i = 0; i < 10; i++) {
		if (i > 0) {
			double k1 = f(x, y);
			double yz = y + h * k1;
			double k2 = f(x + h, yz);
			y = y + 0.5 * h * (k1 + k2);
			x = x + h;
		}
		iov[i].iov_base = records[i];
		iov[i].iov_len =
		    std::snprintf(records[i], sizeof records[i], "\n y(%f) = %f", x, y);
	}

	auto failed = [] {
		std::fprintf(stderr, "heun: write error: %s\n", std::strerror(errno));
		return 1;
	};
	for (iovec *v = iov, *end = iov + 10; v < end;) {
		ssize_t w = writev(1, v, static_cast<int>(end - v));
		if (w < 0 && errno != EINTR) {
			return failed();
		}
		// A partial write took whole records and the start of the next.
		size_t took = w > 0 ? static_cast<size_t>(w) : 0;
		for (; v < end && took >= v->iov_len; v++) {
			took -= v->iov_len;
		}
		if (v < end) {
			v->iov_base = static_cast<char *>(v->iov_base) + took;
			v->iov_len -= took;
		}
	}
	return close(1) != 0 ? failed() : 0;
}
