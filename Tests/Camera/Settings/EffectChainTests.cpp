// The image-effect chain over a recording device: which texture each effect reads and writes, the switch to
// low dynamic range, the order by component position, and the effect context and borrowed textures given
// back on every path, also when an effect throws.

#include "Runtime/Camera/EffectChain.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/Camera/CameraTestSupport.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace
{
struct EffectCall
{
    Object* target;
    RenderTexture* source;
    RenderTexture* destination;
    bool insideEffect;
};

std::vector<EffectCall> g_Calls;
std::vector<RenderTexture*> g_Borrowed;
std::vector<bool> g_BorrowedHDR;
std::vector<RenderTexture*> g_GivenBack;
std::vector<RenderTexture*> g_Spare;

RenderTexture* BorrowSpare(bool, bool hdr, int, int)
{
    RenderTexture* texture = g_Spare.at(g_Borrowed.size());
    g_Borrowed.push_back(texture);
    g_BorrowedHDR.push_back(hdr);
    return texture;
}

void GiveBackSpare(RenderTexture* texture)
{
    g_GivenBack.push_back(texture);
}

void RecordCall(Object* target, RenderTexture* source, RenderTexture* destination)
{
    g_Calls.push_back({target, source, destination, GetEffectContext().insideEffect});
}

void ThrowingCall(Object* target, RenderTexture* source, RenderTexture* destination)
{
    RecordCall(target, source, destination);
    throw std::runtime_error("effect failed");
}

class EffectChainTest : public CameraSceneTest
{
  protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        SetGfxDevice(&m_Device);
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasRenderToTexture = true;
        g_Calls.clear();
        g_Borrowed.clear();
        g_BorrowedHDR.clear();
        g_GivenBack.clear();
        g_Spare.clear();
        for (int i = 0; i < 8; ++i)
            g_Spare.push_back(MakeRenderTexture(64, 32));
        m_Destination = MakeRenderTexture(64, 32);
        m_Chain.SetTextureSource({&BorrowSpare, &GiveBackSpare});
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(nullptr);
        CameraSceneTest::TearDown();
    }

    // An entry whose target is a fresh object (no component position: appended in call order).
    EffectEntry Entry(bool toLDR = false, bool opaque = false, EffectCallback callback = &RecordCall)
    {
        EffectEntry entry;
        entry.target = MakeRenderTexture(1, 1);
        entry.callback = callback;
        entry.convertsToLDR = toLDR ? 1 : 0;
        entry.opaqueStage = opaque ? 1 : 0;
        return entry;
    }

    // Every borrowed texture went back exactly once.
    static void ExpectAllGivenBack()
    {
        std::vector<RenderTexture*> borrowed = g_Borrowed;
        std::vector<RenderTexture*> back = g_GivenBack;
        std::sort(borrowed.begin(), borrowed.end());
        std::sort(back.begin(), back.end());
        EXPECT_EQ(borrowed, back);
    }

    RecordingGfxDevice m_Device;
    GfxCapabilities m_SavedCaps;
    RenderTexture* m_Destination = nullptr;
    EffectChain m_Chain;
};

TEST_F(EffectChainTest, FinalEffectsReadThePreviousResultAndTheLastWritesTheTarget)
{
    for (int count : {1, 3})
    {
        SCOPED_TRACE(count);
        g_Calls.clear();
        g_Borrowed.clear();
        g_BorrowedHDR.clear();
        g_GivenBack.clear();
        EffectChain chain;
        chain.SetTextureSource({&BorrowSpare, &GiveBackSpare});
        for (int i = 0; i < count; ++i)
            chain.AddEffect(Entry());
        chain.Prepare(false, false, 1);
        RenderTexture* first = chain.GetFirstIntermediate();
        ASSERT_NE(first, nullptr);
        chain.Run(m_Destination, false, false, 0, false);

        ASSERT_EQ(g_Calls.size(), static_cast<size_t>(count));
        EXPECT_EQ(g_Calls.front().source, first);
        EXPECT_EQ(g_Calls.back().destination, m_Destination);
        for (size_t i = 1; i < g_Calls.size(); ++i)
            EXPECT_EQ(g_Calls[i].source, g_Calls[i - 1].destination);
        if (count == 3)
        {
            EXPECT_NE(g_Calls[0].destination, g_Calls[1].destination);
            EXPECT_NE(g_Calls[0].destination, first);
        }
        for (const EffectCall& call : g_Calls)
            EXPECT_TRUE(call.insideEffect);
        EXPECT_EQ(chain.GetFinalTarget(), m_Destination);
        EXPECT_EQ(chain.GetFirstIntermediate(), nullptr);
        EXPECT_FALSE(GetEffectContext().insideEffect);
        ExpectAllGivenBack();
    }
}

TEST_F(EffectChainTest, HDRChainSwitchesToLowDynamicRangeAndGivesTheHDRSourceBack)
{
    m_Chain.AddEffect(Entry());
    m_Chain.AddEffect(Entry(true));
    m_Chain.AddEffect(Entry());
    m_Chain.Prepare(false, true, 1);
    m_Chain.Run(m_Destination, false, false, 0, true);

    ASSERT_EQ(g_Calls.size(), 3u);
    RenderTexture* hdrTexture = g_Calls[0].destination;
    RenderTexture* ldrTexture = g_Calls[1].destination;
    const auto hdrOf = [](RenderTexture* texture)
    {
        return g_BorrowedHDR[static_cast<size_t>(std::find(g_Borrowed.begin(), g_Borrowed.end(), texture) -
                                                 g_Borrowed.begin())];
    };
    EXPECT_TRUE(hdrOf(hdrTexture));
    EXPECT_FALSE(hdrOf(ldrTexture));
    EXPECT_EQ(g_Calls[1].source, hdrTexture);
    EXPECT_EQ(g_Calls[2].source, ldrTexture);
    // The HDR source went back right after the effect that left HDR, before the last effect ran.
    EXPECT_NE(std::find(g_GivenBack.begin(), g_GivenBack.end(), hdrTexture), g_GivenBack.end());
    ExpectAllGivenBack();
}

TEST_F(EffectChainTest, IntermediateWithoutEffectsEndsInTheTarget)
{
    m_Chain.Prepare(true, false, 1);
    ASSERT_NE(m_Chain.GetFirstIntermediate(), nullptr);
    m_Chain.Run(nullptr, true, true, 0, false);
    m_Chain.Run(m_Destination, true, false, 0, false);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(m_Chain.GetFinalTarget(), m_Destination);
    ExpectAllGivenBack();
}

TEST_F(EffectChainTest, NothingIsBorrowedWithoutEffectsOrRenderTextures)
{
    m_Chain.Prepare(false, false, 1);
    EXPECT_TRUE(g_Borrowed.empty());
    GetGraphicsCaps().hasRenderToTexture = false;
    m_Chain.AddEffect(Entry());
    m_Chain.Prepare(false, false, 1);
    m_Chain.Run(m_Destination, false, false, 0, false);
    EXPECT_TRUE(g_Borrowed.empty());
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(EffectChainTest, ThrowingEffectRestoresTheContextAndGivesEverythingBack)
{
    m_Chain.AddEffect(Entry());
    m_Chain.AddEffect(Entry(false, false, &ThrowingCall));
    m_Chain.AddEffect(Entry());
    m_Chain.Prepare(false, false, 1);
    EXPECT_THROW(m_Chain.Run(m_Destination, false, false, 0, false), std::runtime_error);
    EXPECT_EQ(g_Calls.size(), 2u);
    EXPECT_FALSE(GetEffectContext().insideEffect);
    EXPECT_EQ(GetEffectContext().source, nullptr);
    EXPECT_EQ(GetEffectContext().stageDestination, nullptr);
    EXPECT_EQ(m_Chain.GetFirstIntermediate(), nullptr);
    ExpectAllGivenBack();
}

TEST_F(EffectChainTest, EffectsRunInComponentOrderAndLeaveByTargetAndCallback)
{
    GameObject* gameObject = GameObject::CreateFromCode("Effects");
    std::vector<Camera*> components;
    for (int i = 0; i < 3; ++i)
    {
        Camera* component =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject->AddComponentInternal(component);
        components.push_back(component);
    }
    for (int index : {2, 0, 1})
    {
        EffectEntry entry;
        entry.target = components[static_cast<size_t>(index)];
        entry.callback = &RecordCall;
        m_Chain.AddEffect(entry);
    }
    ASSERT_EQ(m_Chain.GetFinalEffects().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_Chain.GetFinalEffects()[i].target, components[i]);

    m_Chain.RemoveEffect(components[1], &ThrowingCall);
    EXPECT_EQ(m_Chain.GetFinalEffects().size(), 3u);
    m_Chain.RemoveEffect(components[1], &RecordCall);
    ASSERT_EQ(m_Chain.GetFinalEffects().size(), 2u);
    EXPECT_EQ(m_Chain.GetFinalEffects()[0].target, components[0]);
    EXPECT_EQ(m_Chain.GetFinalEffects()[1].target, components[2]);
}
} // namespace
