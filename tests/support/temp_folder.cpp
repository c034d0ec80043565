/*
 * Appends six placeholder characters to a path under the system temporary folder, which mkdtemp
 * overwrites while it creates the folder.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace testsupport {

std::filesystem::path NewTempFolder(const std::string& prefix) {
  std::error_code ec;
  std::string tmpl = (std::filesystem::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
  if (ec || !mkdtemp(tmpl.data())) {
    ADD_FAILURE() << "no temporary folder " << tmpl;
    return {};
  }
  return tmpl;
}

}  // namespace testsupport
