// The hook tables' entries whose owners are in the tree, installed once by start-up (WinMain,
// after the window exists). A subsystem that lands the owner of an entry installs it here and
// adds the entry to the list of the start-up test that checks them (tests/shell/game_run_test.cpp).
#pragma once

void InstallStartupLinks();
