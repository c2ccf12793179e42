// console_state: what the Linux console's own state is on the terminal given
// as standard input, one line for the Linux console tests to compare before
// and after Corvane: the keyboard mode (KDGKBMODE: 0 raw, 1 ASCII,
// 2 medium raw, 3 Unicode, 4 off), the meta key's mode (KDGKBMETA) and
// whether the console shows text or graphics (KDGETMODE).
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

int main() {
    int keyboard = -1, meta = -1, display = -1;
    if (::ioctl(STDIN_FILENO, KDGKBMODE, &keyboard) != 0 ||
        ::ioctl(STDIN_FILENO, KDGKBMETA, &meta) != 0 ||
        ::ioctl(STDIN_FILENO, KDGETMODE, &display) != 0) {
        std::perror("console_state");
        return 1;
    }
    std::printf("keyboard %d meta %d display %d\n", keyboard, meta, display);
    return 0;
}
