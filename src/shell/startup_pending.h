// Left for the includers not yet moved to their owners' headers; it goes once they are.
#pragma once
#include "save/save_flow.h"
#include "save/save_record.h"
#include "script/cmd_screens.h"
#include "script/cmd_settings.h"
#include "script/rewind_scene.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/msg_box.h"
#include "text/backlog_wnd.h"
#include "text/waku_bar.h"
