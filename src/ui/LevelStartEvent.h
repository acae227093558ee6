#pragma once
// The "level_start" analytics event, sent when a run begins from the menu, the first-run
// tutorial or a retry. Its parameters name the level, the starting letter and the skin.
namespace velto {

void SendLevelStartEvent();

}  // namespace velto
