// The battle: its rules (a 17-state stepper over weighted chance draws of the enemy's moves,
// points, damage and saved draw counters), the HP bar and the action-selection panel, driven by
// six script commands.
#pragma once
