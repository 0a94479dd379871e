#pragma once
// Processes all pending window messages (input, timers, paints) before going on. Handlers
// that must let other handlers run in the middle of their work call this; re-entrancy is
// therefore real: any handler, a timer tick included, may run inside Pump().
void Pump();
