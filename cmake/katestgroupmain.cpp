// The main of a test folder's program: runs the one test named by its first
// argument and hands the remaining arguments to Qt Test.
#include "katestgrouplist.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Each test's own main, renamed when its objects were joined (main's symbol
// is not mangled).
#define KA_DECLARE_TEST_MAIN(test) extern "C" int ka_test_main_##test(int argc, char *argv[]);
KA_TEST_GROUP(KA_DECLARE_TEST_MAIN)

namespace {

struct GroupTest
{
    const char *name;
    int (*main)(int argc, char *argv[]);
};

#define KA_GROUP_TEST(test) GroupTest{#test, &ka_test_main_##test},
const GroupTest groupTests[] = {KA_TEST_GROUP(KA_GROUP_TEST)};

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 2) {
        for (const GroupTest &test : groupTests) {
            if (std::strcmp(argv[1], test.name) != 0)
                continue;
            // The program's path as the test's own, since Qt names the
            // application (its settings and temporary files) after it.
            std::string path = argv[0];
            path.erase(path.rfind('/') + 1);
            path += test.name;
            std::vector<char *> args{path.data()};
            args.insert(args.end(), argv + 2, argv + argc);
            args.push_back(nullptr);
            return test.main(argc - 1, args.data());
        }
    }
    std::fprintf(stderr, "usage: %s <test> [Qt Test options]\ntests:\n", argv[0]);
    for (const GroupTest &test : groupTests)
        std::fprintf(stderr, "  %s\n", test.name);
    return 2;
}
