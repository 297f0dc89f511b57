// tasks_test.cpp - the task buffer's block runs, the life of a task (start, run, end, kill)
// and the order in which RunTasks visits layers and entries.
#include <algorithm>
#include <vector>

#include "runtime_fixture.h"

namespace {

// What the test tasks saw: one entry per call, and per task a behaviour chosen by data0.
std::vector<int> calls; // data1 of each task called, in call order
int endOnCall;          // a task returns END on its call number endOnCall (1 = init call)
Layer* startLayer;      // where a task starts its child
int childrenToStart;

int CountingTask(TaskRegs* regs) {
    calls.push_back(regs->data1);
    if (regs->init) regs->data1 = regs->data0; // the init call copies its parameter
    regs->data2++;
    return regs->data2 == endOnCall ? TASKSTATUS_END : TASKSTATUS_CONTINUE;
}

// Takes a private block in its init call and ends in its first RunTasks call.
int ShortLivedTask(TaskRegs* regs) {
    if (regs->init) {
        regs->extraSize = 100;
        regs->extra = AllocTaskRegs(regs->extraSize);
        return TASKSTATUS_CONTINUE;
    }
    return ++regs->data2 == 2 ? TASKSTATUS_END : TASKSTATUS_CONTINUE;
}

int ChildTask(TaskRegs* regs) {
    if (!regs->init) calls.push_back(100 + regs->data2++);
    return TASKSTATUS_CONTINUE;
}

// In its first RunTasks call, starts children on startLayer.
int ParentTask(TaskRegs* regs) {
    if (regs->data2++ == 2)
        for (int i = 0; i < childrenToStart; i++)
            Start(ChildTask, startLayer);
    return TASKSTATUS_CONTINUE;
}

int ContinueTask(TaskRegs*) {
    return TASKSTATUS_CONTINUE;
}

class TasksTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        calls.clear();
        endOnCall = 0;
        startLayer = nullptr;
        childrenToStart = 0;
    }
};

TEST_F(TasksTest, AllocTaskRegsTakesWholeBlocks) {
    struct Case {
        int size, blocks;
    } cases[] = {{1, 1},
                 {32, 1},
                 {33, 2},
                 {116, 4},
                 {TASK_REGS_SIZE, TASK_REGS_SIZE / 32},
                 {TASK_BLOCKS * TASK_BLOCK_SIZE, TASK_BLOCKS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        InitTaskBuffer();
        uint8_t* a = static_cast<uint8_t*>(AllocTaskRegs(c.size));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(UsedTaskBlocks(), c.blocks);
        if (c.blocks < TASK_BLOCKS) {
            uint8_t* b = static_cast<uint8_t*>(AllocTaskRegs(1));
            EXPECT_EQ(b - a, c.blocks * TASK_BLOCK_SIZE);
        }
    }
    EXPECT_FALSE(AppHalted());
}

// A register block holds the whole record in whole blocks: fixed when this file compiles.
static_assert(TASK_REGS_SIZE >= static_cast<int>(sizeof(TaskRegs)));
static_assert(TASK_REGS_SIZE % TASK_BLOCK_SIZE == 0);

TEST_F(TasksTest, FirstFitAfterFreesAndMemoryIsCleared) {
    uint8_t* a = static_cast<uint8_t*>(AllocTaskRegs(32));
    uint8_t* b = static_cast<uint8_t*>(AllocTaskRegs(64));
    uint8_t* c = static_cast<uint8_t*>(AllocTaskRegs(32));
    ASSERT_TRUE(a && b && c);
    std::memset(b, 0xAB, 64);
    FreeTaskRegs(b, 64);
    // Two blocks are free between a and c: one block fits there, then a run of two does not
    // fit in the one that is left and goes after c; the next single block fills the gap.
    uint8_t* d = static_cast<uint8_t*>(AllocTaskRegs(20));
    EXPECT_EQ(d, b);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(d[i], 0) << i;
    uint8_t* e = static_cast<uint8_t*>(AllocTaskRegs(40));
    EXPECT_EQ(e, c + 32);
    uint8_t* f = static_cast<uint8_t*>(AllocTaskRegs(1));
    EXPECT_EQ(f, b + 32);
    // Freeing the first block lowers the search start again.
    FreeTaskRegs(a, 32);
    EXPECT_EQ(AllocTaskRegs(1), a);
    EXPECT_FALSE(AppHalted());
}

TEST_F(TasksTest, NoRunLongEnoughIsReported) {
    struct Case {
        int fill, ask;
    } cases[] = {
        {TASK_BLOCKS * TASK_BLOCK_SIZE, 1},        // full
        {(TASK_BLOCKS - 1) * TASK_BLOCK_SIZE, 33}, // one block left, two wanted
        {0, 0},                                    // nothing asked
        {0, -5},
        {0, TASK_BLOCKS * TASK_BLOCK_SIZE + 1}, // more than the whole buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ask);
        ResetAppState();
        InitTaskBuffer();
        if (c.fill) {
            ASSERT_NE(AllocTaskRegs(c.fill), nullptr);
        }
        int used = UsedTaskBlocks();
        EXPECT_EQ(AllocTaskRegs(c.ask), nullptr);
        EXPECT_TRUE(Reported("AllocTaskRegs() - Out of taskbuffer"));
        EXPECT_EQ(UsedTaskBlocks(), used);
    }
}

// The buffer holds exactly TASK_CAPACITY register blocks, however wide a pointer is.
static_assert(TASK_CAPACITY == 1024);
TEST_F(TasksTest, BufferHolds1024RegisterBlocks) {
    for (int i = 0; i < TASK_CAPACITY; i++)
        ASSERT_NE(AllocTaskRegs(TASK_REGS_SIZE), nullptr) << i << ": " << errorMessage;
    EXPECT_FALSE(AppHalted());
    EXPECT_EQ(UsedTaskBlocks(), TASK_BLOCKS);
    EXPECT_EQ(AllocTaskRegs(TASK_REGS_SIZE), nullptr);
    EXPECT_STREQ(errorMessage, "AllocTaskRegs() - Out of taskbuffer");
    EXPECT_TRUE(AppHalted());
}

TEST_F(TasksTest, FreeingAnAddressOutsideTheBufferChangesNothing) {
    ASSERT_NE(AllocTaskRegs(32), nullptr);
    int outside[64];
    FreeTaskRegs(outside, sizeof outside);
    FreeTaskRegs(nullptr, 32);
    EXPECT_EQ(UsedTaskBlocks(), 1);
    EXPECT_FALSE(AppHalted());
}

TEST_F(TasksTest, StartMakesTheInitCallThenTheFirstFrameCall) {
    Layer layer{};
    OpenLayer(&layer);
    Start(CountingTask, &layer);
    TaskRegs* regs = LayerTask(&layer, 0);
    ASSERT_NE(regs, nullptr);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(regs->init, 0);
    EXPECT_EQ(regs->boxKey, -1);
    EXPECT_EQ(*regs->slot, regs);
    EXPECT_EQ(UsedTaskBlocks(), TASK_REGS_SIZE / TASK_BLOCK_SIZE);
    RunTasks();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TasksTest, TaskEndingEarlyIsFreedAndNeverCalledAgain) {
    // endOnCall 1: the init call ends it; 2: the first frame call; 3: its first RunTasks call.
    for (int end = 1; end <= 3; end++) {
        SCOPED_TRACE(end);
        InitLayers();
        InitTaskBuffer();
        calls.clear();
        endOnCall = end;
        Layer layer{};
        OpenLayer(&layer);
        Start(CountingTask, &layer);
        for (int frame = 0; frame < 3; frame++)
            RunTasks();
        EXPECT_EQ((int)calls.size(), end);
        EXPECT_EQ(LayerTask(&layer, 0), nullptr);
        EXPECT_EQ(UsedTaskBlocks(), 0);
    }
    EXPECT_FALSE(AppHalted());
}

// Kills itself on its call number killOnCall (1 = the init call), may then start a task on the
// same layer (which takes its freed entry and blocks), and returns killReturns on that call.
int killOnCall;
int killReturns;
bool startsChild;
Layer* ownLayer;

int SelfKillingTask(TaskRegs* regs) {
    int call = ++regs->data2;
    calls.push_back(call);
    if (call == killOnCall) {
        KillTask(regs);
        if (startsChild) Start(ChildTask, ownLayer);
        return killReturns;
    }
    return TASKSTATUS_CONTINUE;
}

TEST_F(TasksTest, TaskKilledDuringItsOwnCallIsNotCalledOrKilledAgain) {
    struct Case {
        int killOnCall, returns;
        bool child;
    } cases[] = {
        {1, TASKSTATUS_CONTINUE, false}, // in the init call: no first frame call follows
        {1, TASKSTATUS_CONTINUE, true},  // ... not even on the child now in its blocks
        {1, TASKSTATUS_END, true},       // and END from it does not kill the child
        {2, TASKSTATUS_END, true},       // in the first frame call: END must not kill the child
        {3, TASKSTATUS_END, true},       // in a RunTasks call: likewise
    };
    const int blocks = TASK_REGS_SIZE / TASK_BLOCK_SIZE;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kill on call " << c.killOnCall << ", returns "
                                        << c.returns << (c.child ? ", child" : ""));
        InitLayers();
        InitTaskBuffer();
        calls.clear();
        Layer layer{};
        OpenLayer(&layer);
        killOnCall = c.killOnCall;
        killReturns = c.returns;
        startsChild = c.child;
        ownLayer = &layer;
        Start(SelfKillingTask, &layer);
        RunTasks();
        RunTasks();
        // The dead task made exactly its calls up to the fatal one; the child (calls 100 on)
        // had its first frame call in its own Start and one call per RunTasks after that.
        std::vector<int> expected;
        for (int call = 1; call <= c.killOnCall; call++)
            expected.push_back(call);
        if (c.child)
            for (int i = 0; i < 3 - std::max(0, c.killOnCall - 2); i++)
                expected.push_back(100 + i);
        EXPECT_EQ(calls, expected);
        TaskRegs* regs = LayerTask(&layer, 0);
        if (c.child) {
            ASSERT_NE(regs, nullptr);
            EXPECT_EQ(regs->func, ChildTask);
            EXPECT_EQ(*regs->slot, regs);
        } else {
            EXPECT_EQ(regs, nullptr);
        }
        EXPECT_EQ(UsedTaskBlocks(), c.child ? blocks : 0);
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(TasksTest, ShortLivedTasksNeverRunOutOfBlocks) {
    Layer layer{};
    OpenLayer(&layer);
    for (int i = 0; i < 100000 && !AppHalted(); i++) {
        Start(ShortLivedTask, &layer);
        RunTasks();
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
    EXPECT_EQ(UsedTaskBlocks(), 0);
}

TEST_F(TasksTest, KillTaskFreesEntryRegistersAndExtraBlock) {
    Layer layer{};
    OpenLayer(&layer);
    Start(ShortLivedTask, &layer);
    Start(ContinueTask, &layer);
    TaskRegs* first = LayerTask(&layer, 0);
    ASSERT_NE(first, nullptr);
    int blocks = TASK_REGS_SIZE / TASK_BLOCK_SIZE;
    EXPECT_EQ(UsedTaskBlocks(), 2 * blocks + 4);
    KillTask(first);
    EXPECT_EQ(LayerTask(&layer, 0), nullptr);
    EXPECT_EQ(UsedTaskBlocks(), blocks);
    // A second kill of the dead task gives nothing back twice.
    KillTask(first);
    EXPECT_EQ(UsedTaskBlocks(), blocks);
    EXPECT_NE(LayerTask(&layer, 1), nullptr);
}

TEST_F(TasksTest, FreedEntriesAreReusedAndTheHighWaterMarkStays) {
    Layer layer{};
    OpenLayer(&layer);
    for (int i = 0; i < 10; i++) {
        calls.clear();
        Start(CountingTask, &layer);
        LayerTask(&layer, i)->data1 = i;
    }
    EXPECT_EQ(LayerHighWater(&layer), 9);
    for (int i = 0; i < 9; i++)
        KillTask(LayerTask(&layer, i));
    Start(CountingTask, &layer);
    TaskRegs* reused = LayerTask(&layer, 0);
    ASSERT_NE(reused, nullptr);
    reused->data1 = 0;
    EXPECT_EQ(LayerHighWater(&layer), 9);
    calls.clear();
    RunTasks();
    EXPECT_EQ(calls, (std::vector<int>{0, 9}));
}

TEST_F(TasksTest, LayersRunInOpeningOrderNotAddressOrder) {
    Layer records[3] = {};
    int order[3] = {2, 0, 1};
    for (int i : order)
        OpenLayer(&records[i]);
    for (int i = 0; i < 3; i++) {
        Start(CountingTask, &records[i]);
        LayerTask(&records[i], 0)->data1 = i;
    }
    calls.clear();
    RunTasks();
    EXPECT_EQ(calls, (std::vector<int>{2, 0, 1}));
}

TEST_F(TasksTest, TaskStartedDuringThePassRunsWhenItsEntryComesLater) {
    Layer first{}, second{};
    OpenLayer(&first);
    OpenLayer(&second);
    struct Case {
        Layer* target;
        int expectRunsThisPass;
    } cases[] = {
        {&second, 1}, // a later layer: its turn has not begun
        {&first, 0},  // the same layer: above the mark read when its turn began
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target == &first ? "same layer" : "later layer");
        InitLayers();
        InitTaskBuffer();
        OpenLayer(&first);
        OpenLayer(&second);
        startLayer = c.target;
        childrenToStart = 1;
        Start(ParentTask, &first);
        calls.clear();
        RunTasks();
        EXPECT_EQ((int)calls.size(), 1 + c.expectRunsThisPass); // the child's Start call + pass
        calls.clear();
        RunTasks();
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_F(TasksTest, StartIsRefusedWhenTheLayerIsFull) {
    Layer a{}, b{};
    OpenLayer(&a);
    OpenLayer(&b);
    for (int i = 0; i < TASKS_PER_LAYER; i++)
        Start(ContinueTask, &b);
    EXPECT_FALSE(AppHalted());
    int used = UsedTaskBlocks();
    Start(ContinueTask, &b);
    EXPECT_TRUE(Reported("Start() - Out of tasks on layer 1"));
    EXPECT_EQ(UsedTaskBlocks(), used);
}

// TASK_CAPACITY tasks run at once, spread over layers; one more is refused by the buffer.
TEST_F(TasksTest, TaskCapacityTasksRunAtOnceAndOneMoreIsRefused) {
    constexpr int FULL_LAYERS = TASK_CAPACITY / TASKS_PER_LAYER;
    static_assert(TASK_CAPACITY % TASKS_PER_LAYER == 0 && FULL_LAYERS < LAYER_SLOTS);
    Layer layers[FULL_LAYERS + 1] = {};
    for (Layer& l : layers)
        OpenLayer(&l);
    for (int i = 0; i < TASK_CAPACITY; i++)
        Start(CountingTask, &layers[i / TASKS_PER_LAYER]);
    ASSERT_FALSE(AppHalted()) << errorMessage;
    EXPECT_EQ(UsedTaskBlocks(), TASK_BLOCKS);
    for (int l = 0; l < FULL_LAYERS; l++)
        EXPECT_EQ(LayerHighWater(&layers[l]), TASKS_PER_LAYER - 1) << l;
    calls.clear();
    RunTasks();
    EXPECT_EQ(calls.size(), static_cast<size_t>(TASK_CAPACITY));
    Start(CountingTask, &layers[FULL_LAYERS]);
    EXPECT_TRUE(Reported("AllocTaskRegs() - Out of taskbuffer"));
    EXPECT_EQ(LayerTask(&layers[FULL_LAYERS], 0), nullptr);
}

TEST_F(TasksTest, UnopenedLayerAndSeventeenthLayerDoNothing) {
    Layer layers[LAYER_SLOTS + 1] = {};
    for (Layer& l : layers)
        OpenLayer(&l);
    Start(CountingTask, &layers[LAYER_SLOTS]);
    Layer never{};
    Start(CountingTask, &never);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(UsedTaskBlocks(), 0);
    EXPECT_FALSE(AppHalted());
}

TEST_F(TasksTest, RunTasksStopsOnceTheProgramHalts) {
    Layer layer{};
    OpenLayer(&layer);
    Start(CountingTask, &layer);
    Start(CountingTask, &layer);
    calls.clear();
    RequestQuit();
    RunTasks();
    EXPECT_TRUE(calls.empty());
}

} // namespace
