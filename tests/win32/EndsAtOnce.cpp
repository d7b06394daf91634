// A program that ends before it opens a window, as a broken build would:
// the end-to-end script must tell its status and its words at once.

#include <cstdio>

int main()
{
    std::fputs("EndsAtOnce: no window today.\n", stderr);
    return 3;
}
