/*
 * Declares three recruitable characters built on cEmDemoBase. Each has a type id made from the
 * enemy kind and its own index, a constructor that takes placement parameters, a static create
 * factory and a typeRow that describes the type. Only cEmDemoA adds behaviour of its own: it
 * overrides the base's repeateFunc coroutine and carries two cue sounds, each with its voice
 * flags.
 */
#pragma once

#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmDemoBase.h"

#include <cstdint>

/// Corvia, met after the first stage's boss. While near the screen she is heard every kRepeatFrames,
/// also before she appears.
class cEmDemoA : public cEmDemoBase
{
public:
    // `<<` binds before `|`, so the kind fills the upper 16 bits and 0x3d the lower ones. cEmDemoB
    // and cEmDemoC follow with 0x3e and 0x3f, and the unit sheets in cEmDemoBase.cpp list the
    // types by these values.
    static constexpr uint32_t kType = kKindEnemy << 16 | 0x3d;
    static constexpr float kRepeatFrames = 52.0f;
    // Each cue hash is paired with the flags passed beside it when it plays. kCorviaSounds in
    // cEmDemoBase.cpp lists both hashes.
    static constexpr uint32_t kSeRepeat0 = 0xD0CD0455u;
    static constexpr uint32_t kSeRepeat0Flags = 0x8004;
    static constexpr uint32_t kSeRepeat1 = 0xD0CB32ECu;
    static constexpr uint32_t kSeRepeat1Flags = 0x8001;

    cEmDemoA(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEmDemoA() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    // The base constructor launches repeateFunc through a member pointer, which dispatches
    // virtually. A call made on the finished object therefore reaches this override rather than
    // the base's empty one.
    bool repeateFunc(IceContext& ctx, IceContext::Stack& st) override;
};

/// Ostric, met after the second stage's boss.
class cEmDemoB : public cEmDemoBase
{
public:
    static constexpr uint32_t kType = kKindEnemy << 16 | 0x3e;

    cEmDemoB(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEmDemoB() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();
};

/// Vekkel, met after the third stage's boss.
class cEmDemoC : public cEmDemoBase
{
public:
    static constexpr uint32_t kType = kKindEnemy << 16 | 0x3f;

    cEmDemoC(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEmDemoC() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();
};
