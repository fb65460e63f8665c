// Runs any application. What that is, only its modules and its configuration file say.
#include <vek/application/vekapp.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: host NAME CONFIGURATION MODULE-DIRECTORY BROKER\n", stderr);
        return 2;
    }
    if (vek::vekapp_init(argv[1], argv[2], argv[3], nullptr, argv[4]) < 0)
        return 1;
    return vek::platform_mainloop();
}
