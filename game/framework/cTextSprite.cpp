#include "game/framework/cTextSprite.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceSResPool.h"
#include "engine/core/IceVariant.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceTextMarkup.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"

cTextSprite::cTextSprite() : mSprite(new IceSFontEng::IceTextSprite)
{
    IceSOSprite* sprite = mSprite->sprite();
    sprite->setParent(this);
    sprite->setMinFilter(IceSOSprite::kFilterPoint);
    sprite->setMagFilter(IceSOSprite::kFilterPoint);
    mSprite->setFace(kFace);
    mSprite->setMarkup(true);
}

void cTextSprite::onLeaveTree()
{
    mSprite->sprite()->unlinkFromPass();
}

cTextSprite::~cTextSprite()
{
    // Another holder of the sprite must not leave it in a scene's draw list pointing at this transform.
    mSprite->sprite()->unlinkFromPass();
    mSprite->sprite()->setParent(nullptr);
    mSprite.reset();
    mTable.reset();
}

bool cTextSprite::setTextTable(uint32_t hash)
{
    if (hash == 0)
    {
        mTableHash = 0;
        mTable.reset();
        return true;
    }
    IceSResPool* pool = IceSResPool::instance();
    cResStringTable* table =
        pool != nullptr ? dynamic_cast<cResStringTable*>(pool->findResource(hash)) : nullptr;
    if (table == nullptr)
    {
        return false;
    }
    mTableHash = hash;
    mTable = table;
    return true;
}

void cTextSprite::clearText()
{
    (void)setText(0, 1, "");
}

bool cTextSprite::setText(uint32_t hAlign, uint32_t vAlign, const char* text)
{
    if (hAlign > kMaxAlign || vAlign > kMaxAlign)
    {
        return false;
    }
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        fonts->layoutBitmapText(*mSprite, static_cast<int32_t>(hAlign), static_cast<int32_t>(vAlign),
                                text != nullptr ? text : "", IceTextVariables{});
    }
    return true;
}

bool cTextSprite::setTextByKey(int32_t hAlign, int32_t vAlign, const char* key)
{
    if (key == nullptr || !mTable)
    {
        return false;
    }
    IceVariant text;
    if (!cResStringTable::findText(text, mTableHash, key))
    {
        text.setText("");
    }
    return setText(static_cast<uint32_t>(hAlign), static_cast<uint32_t>(vAlign), text.getText());
}

bool cTextSprite::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const sApplication* app = sApplication::instance();
            const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
            IceSceneGraph* graph = scene != nullptr ? scene->getObjectGraph() : nullptr;
            if (graph != nullptr && mPass >= 0 && mPass < IceSceneGraph::kPriorityCount)
            {
                graph->addToPass(mSprite->sprite(), mPass);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
