/*
 * HashRun fills a new StateHash on each call, so hashes don't accumulate.
 */
#include "tools/sim/state_hash.h"

#include "flow/scene.h"
#include "platform/state_hash.h"

uint64_t GameStateHash() {
    StateHash h;
    HashRun(h);
    return h.value;
}
