/*
 * Builds the record for story stage n as (n, n − 1), using stage 1 for any number outside 1-9.
 */
#include "game/scene/cSceneParams.h"

cSceneStageParams* cSceneStageParams::forStory(int32_t stage)
{
    if (stage < kFirstStage || stage > kLastStoryStage)
    {
        stage = kFirstStage;
    }
    return new cSceneStageParams(stage, stage - 1);
}
