// Stands in for a newly installed version: leaves a mark where the test asked, then exits.
#include <cstdlib>
#include <fstream>

int main() {
    const char* mark = std::getenv("PRADELO_TEST_MARKER");
    if (mark) std::ofstream(mark) << "reaberto\n";
    return 0;
}
