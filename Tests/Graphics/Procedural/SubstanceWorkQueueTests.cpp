// The procedural work queue: first generations on the worker, the per-update integration allowance, one post per
// worker wake-up, epochs, staged values, flushing and removal.

#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Graphics/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace proceduraltests;

namespace
{
// Most tests stop the worker first, so that requests and results stay in the queue and can be
// counted, and start it again when they need its work or are done. Finished stands in for what the
// worker would have delivered.
class SubstanceWorkQueueTest : public ProceduralTest
{
  protected:
    // A finished record for the material with one 1 x 1 image for its first texture.
    static SubstanceRequest* Finished(ProceduralMaterial* material)
    {
        auto* request = new SubstanceRequest;
        request->material = material;
        SubstanceOutputImage image;
        image.pixels = static_cast<uint8_t*>(ZORVA_MALLOC(kMemSubstance, 4));
        image.byteCount = 4;
        image.width = image.height = 1;
        image.mipCount = 1;
        request->outputs[material->GetResolvedTextures()[0]] = image;
        return request;
    }
};
} // namespace

TEST_F(SubstanceWorkQueueTest, MaterialsLinkOnTheWorkerAndHoldGeneratedPixelsWhenWaitForAllReturns)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* stone =
        MakeMaterial(archive, "Stone", {kCheckerUID, kNoiseUID}, kProceduralConstantSizeAndSeed);
    stone->FindInput("$randomseed")->value.scalar[0] = 7;
    ProceduralMaterial* water = MakeMaterial(archive, "Water", {kWavesUID}, kProceduralAnimated);
    // Both materials go through together, so one wait covers two links and three generated
    // textures.
    AwakeAndWait({stone, water});
    for (ProceduralMaterial* material : {stone, water})
    {
        EXPECT_FALSE(material->HasFlag(kProceduralBroken));
        ASSERT_NE(nullptr, material->GetLinkedData());
        for (size_t i = 0; i < material->m_Textures.size(); ++i)
        {
            ProceduralTexture* texture = TextureOf(material, i);
            EXPECT_EQ(ProceduralTexture::kGeneratedUploaded, texture->GetUploadState());
            EXPECT_EQ(16, texture->GetDataWidth());
            // 16 x 16 has five levels: 16, 8, 4, 2 and 1.
            EXPECT_EQ(5, texture->CountMipmaps());
        }
    }
    // The generated uploads: 16 x 16 RGBA32 chains whose pixels are not all alike.
    int generated = 0;
    for (const auto& upload : device.uploads)
        if (upload.width == 16)
        {
            ++generated;
            EXPECT_EQ(kTexFormatRGBA32, upload.format);
            EXPECT_EQ(1u, upload.uploadFlags);
            // If every byte equalled the first, the image would be a flat fill and not something
            // the program rendered.
            EXPECT_NE(std::count(upload.firstLevel.begin(), upload.firstLevel.end(), upload.firstLevel[0]),
                      static_cast<std::ptrdiff_t>(upload.firstLevel.size()));
        }
    // Two Stone outputs and one Water output.
    EXPECT_EQ(3, generated);
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    EXPECT_TRUE(queue->IsIdle()) << queue->GetFirstGenerationCount() << " " << queue->GetStagedCount() << " "
                                 << queue->GetRequestCount() << " " << queue->GetResultCount();
}

TEST_F(SubstanceWorkQueueTest, UpdateIntegratesResultsFrameByFrameWithinTheAllowance)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID});
    material->ResolveReferences(false);
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    // With the worker stopped, the only results are the 50 appended here and the numbers below are
    // exact.
    queue->StopWorker();
    for (int i = 0; i < 50; ++i)
        queue->AppendResult(Finished(material));
    queue->Update(false);
    // One update takes 41 of the 50 results and leaves 9, so a burst of finished work is spread
    // over frames. The second update takes the remaining 9.
    EXPECT_EQ(9u, queue->GetResultCount());
    EXPECT_EQ(41u, device.uploads.size());
    queue->Update(false);
    EXPECT_EQ(0u, queue->GetResultCount());
    EXPECT_EQ(50u, device.uploads.size());
    // The same size again updated the device copy in place.
    EXPECT_EQ(1u, device.uploads.front().uploadFlags);
    EXPECT_EQ(0u, device.uploads.back().uploadFlags);
}

TEST_F(SubstanceWorkQueueTest, TwoUpdatesBeforeTheWorkerRunsPostOnce)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID});
    material->ResolveReferences(false);
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    queue->StopWorker();
    queue->QueueForFirstGeneration(*material);
    // The count is taken after queuing, so only posts made by the two updates are measured.
    const int posts = queue->GetPostCount();
    queue->Update(false);
    queue->Update(false);
    // A wake-up the worker has not consumed is still pending, so the second update adds none.
    // Otherwise the semaphore would pile up posts and the worker would wake for nothing.
    EXPECT_EQ(posts + 1, queue->GetPostCount());
    queue->StartWorker();
    // The single post is enough for the worker to find the material and link it.
    queue->WaitForAll(nullptr);
    EXPECT_NE(nullptr, material->GetLinkedData());
}

TEST_F(SubstanceWorkQueueTest, AFailedPostIsReported)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID});
    material->ResolveReferences(false);
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    queue->StopWorker();
    queue->QueueForFirstGeneration(*material);
    // Posting to a destroyed semaphore fails with EINVAL, which the report has to carry as its
    // errno.
    queue->GetWakeSemaphore().Destroy();
    queue->Update(false);
    EXPECT_TRUE(ConsoleHas("Failed to post to a semaphore (errno:" + std::to_string(EINVAL) + ")\n"));
    // The semaphore must exist again before the worker starts, since the worker sleeps on it.
    queue->GetWakeSemaphore().Create();
    queue->StartWorker();
    queue->RemoveMaterial(*material);
}

TEST_F(SubstanceWorkQueueTest, WaitForAllReturnsAtOnceWhenOnlyEarlierEpochsHaveWork)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID});
    material->ResolveReferences(false);
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    queue->StopWorker();
    queue->QueueForFirstGeneration(*material);
    EXPECT_FALSE(queue->IsIdleForCurrentEpoch());
    // The material was queued in the epoch that has just ended, so it no longer counts as work for
    // the current one.
    queue->IncrementEpoch();
    EXPECT_TRUE(queue->IsIdleForCurrentEpoch());
    LoadProgress progress;
    queue->WaitForAll(&progress); // the worker is stopped: only an epoch-aware wait can return
    EXPECT_FLOAT_EQ(1.0f, progress.total);
    // The wait neither ran nor dropped the older entry; it is still queued although the progress
    // reads complete.
    EXPECT_EQ(1u, queue->GetFirstGenerationCount());
    queue->StartWorker();
}

TEST_F(SubstanceWorkQueueTest, ADeferredValueWithoutAGenerationRequestBeforeTheNextUpdateIsLost)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Water", {kWavesUID});
    AwakeAndWait({material});
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    const float value[4] = {2.5f, 0, 0, 0};
    material->SetInputValueDeferred("$time", value);
    ASSERT_NE(nullptr, queue->FindStaged(*material));
    // Staged values last until the next update. With no request to carry them they are dropped,
    // and the input keeps its 0.
    queue->Update(false);
    EXPECT_EQ(nullptr, queue->FindStaged(*material));
    EXPECT_EQ(0.0f, material->FindInput("$time")->value.scalar[0]);

    // Followed by a request, the value travels with it and reaches the input on the worker.
    queue->StopWorker(); // so that the request is still there to be looked at
    material->SetInputValueDeferred("$time", value);
    material->RequestRebuild();
    // The request takes the staged value over, so it is no longer in the staged list and a later
    // update cannot discard it.
    EXPECT_EQ(nullptr, queue->FindStaged(*material));
    ASSERT_NE(nullptr, queue->FindRequest(*material));
    queue->StartWorker();
    const size_t uploads = device.uploads.size();
    queue->WaitForAll(nullptr);
    EXPECT_EQ(2.5f, material->FindInput("$time")->value.scalar[0]);
    ASSERT_EQ(uploads + 1, device.uploads.size());
    EXPECT_EQ(0u, device.uploads.back().uploadFlags); // same size: updated in place
    // A name that matches no input does nothing.
    material->SetInputValueDeferred("no such input", value);
    EXPECT_EQ(nullptr, queue->FindStaged(*material));
}

TEST_F(SubstanceWorkQueueTest, UpdateWithFlushDropsRequestsButStillIntegratesResults)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID});
    AwakeAndWait({material});
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    queue->StopWorker();
    material->RequestRebuild();
    queue->AppendResult(Finished(material));
    const size_t uploads = device.uploads.size();
    // One request and one result are waiting. The flush drops the request, but the result is
    // already computed and still gives its one upload.
    queue->Update(true);
    EXPECT_EQ(0u, queue->GetRequestCount());
    EXPECT_EQ(0u, queue->GetResultCount());
    EXPECT_EQ(uploads + 1, device.uploads.size());
    queue->StartWorker();
}

TEST_F(SubstanceWorkQueueTest, WhileWaitingAnimatedMaterialsKeepTheirTime)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Water", {kWavesUID}, kProceduralAnimated);
    AwakeAndWait({material});
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    ASSERT_TRUE(queue->IsAnimated(*material));
    // Without a time manager the time is 0; a last time above it is a clock that went back.
    material->m_LastTime = 3.0f;
    queue->WaitForAll(nullptr); // idle: returns at once, without updating times
    EXPECT_EQ(3.0f, material->m_LastTime);
    queue->Update(false);
    EXPECT_EQ(0.0f, material->m_LastTime);
}

TEST_F(SubstanceWorkQueueTest, RemovalLeavesNoRecordOfTheMaterial)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID}, kProceduralAnimated);
    AwakeAndWait({material});
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    queue->StopWorker();
    material->RequestRebuild();
    queue->AppendResult(Finished(material));
    // Requests and results hold a plain pointer to the material, so an entry left behind would be
    // used after the material is destroyed. All the lists are checked for that reason, the
    // animated one included.
    queue->RemoveMaterial(*material);
    EXPECT_TRUE(material->HasFlag(kProceduralRemoved));
    EXPECT_EQ(0u, queue->GetRequestCount());
    EXPECT_EQ(0u, queue->GetResultCount());
    EXPECT_FALSE(queue->IsAnimated(*material));
    // A removed material stays out of the queue.
    material->RequestRebuild();
    EXPECT_EQ(0u, queue->GetRequestCount());
    queue->StartWorker();
}
