// A folder of the test process's own for the files a test writes.
#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// A new, empty folder <system temporary folder>/<prefix>XXXXXX (mkdtemp): a name no other process
// has. A name made from the test's name alone would be shared by every run of that test on the
// machine at the same time (another checkout's suite, the ThreadSanitizer build), and the runs
// would write and remove each other's files. Fails the calling test (and returns "") when none
// can be made.
std::filesystem::path NewTempFolder(const std::string& prefix);

}  // namespace testsupport
