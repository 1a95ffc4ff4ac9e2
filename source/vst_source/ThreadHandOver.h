// How values cross between the host's two threads without a lock.
//
// The effect belongs to the audio thread while the processor is active. What the UI thread
// sets on it (a restored state, a chosen preset) travels as a CPendingValues record through
// CUiToAudioHandOver and is applied at the start of the next block; what the effect holds
// travels back as a CEffectSnapshot through CAudioToUiSnapshots after every block, for
// getState. Neither side ever waits for the other, and nothing here allocates after
// allocate(), which runs on the UI thread while the processor is inactive.
//
// Names ending in _ui may be called on the UI thread only, names ending in _rt on the audio
// thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

// How one control's value in a CPendingValues record is applied to the effect.
enum class EValueMode : unsigned char {
    kUnset, // not part of the record
    kJump,  // a plain value, written straight into the control (a restored state)
    kGlide, // a linear position, handed to the control's smoother (a chosen preset)
};

// Changes the UI thread has made, by control list index, plus bypass and joystick.
struct CPendingValues {
    std::vector<float> m_fControl;  // plain value (kJump) or linear position (kGlide)
    std::vector<EValueMode> m_Mode; // per control
    bool m_bHasBypass = false;
    bool m_bBypass = false;
    EValueMode m_JoystickMode = EValueMode::kUnset;
    float m_fJoystickX = 0.0f; // bipolar
    float m_fJoystickY = 0.0f;
    uint64_t m_uSerial = 0; // serial of the newest change in the record

    void allocate(std::size_t uControls)
    {
        m_fControl.assign(uControls, 0.0f);
        m_Mode.assign(uControls, EValueMode::kUnset);
        clear();
    }

    void clear()
    {
        for (EValueMode& m : m_Mode)
            m = EValueMode::kUnset;
        m_bHasBypass = false;
        m_JoystickMode = EValueMode::kUnset;
        m_uSerial = 0;
    }

    bool empty() const
    {
        if (m_bHasBypass || m_JoystickMode != EValueMode::kUnset)
            return false;
        for (EValueMode m : m_Mode)
            if (m != EValueMode::kUnset)
                return false;
        return true;
    }
};

// UI thread -> audio thread. The UI thread fills a record and publishes it; the audio thread
// takes it at the start of a block. A record the audio thread has not taken yet is taken back
// by the next beginWrite_ui and extended, so a quick second change loses nothing of the first.
// Two records are enough: while nothing is pending, the audio thread holds at most one.
class CUiToAudioHandOver {
public:
    CUiToAudioHandOver() = default;
    CUiToAudioHandOver(const CUiToAudioHandOver&) = delete;
    CUiToAudioHandOver& operator=(const CUiToAudioHandOver&) = delete;

    // Not while the audio thread may run.
    void allocate(std::size_t uControls)
    {
        m_pPending.store(nullptr, std::memory_order_relaxed);
        for (int i = 0; i < 2; ++i) {
            m_Records[i].allocate(uControls);
            m_bBusy[i].store(false, std::memory_order_relaxed);
        }
        m_pWriting = nullptr;
    }

    // The record to add changes to: the one still pending, or a cleared free one.
    CPendingValues& beginWrite_ui()
    {
        CPendingValues* p = m_pPending.exchange(nullptr, std::memory_order_acq_rel);
        if (!p) {
            const int i = m_bBusy[0].load(std::memory_order_acquire) ? 1 : 0;
            m_bBusy[i].store(true, std::memory_order_relaxed);
            p = &m_Records[i];
            p->clear();
        }
        m_pWriting = p;
        return *p;
    }

    void publish_ui()
    {
        if (m_pWriting)
            m_pPending.store(m_pWriting, std::memory_order_release);
        m_pWriting = nullptr;
    }

    // The pending record, or null; hand it back with release_rt once applied. Most blocks find
    // nothing: a plain load tells so, without the cost of an exchange.
    CPendingValues* take_rt()
    {
        if (!m_pPending.load(std::memory_order_relaxed))
            return nullptr;
        return m_pPending.exchange(nullptr, std::memory_order_acq_rel);
    }

    void release_rt(CPendingValues* p)
    {
        if (p)
            m_bBusy[p == &m_Records[0] ? 0 : 1].store(false, std::memory_order_release);
    }

private:
    CPendingValues m_Records[2];
    std::atomic<bool> m_bBusy[2] = {{false}, {false}};
    std::atomic<CPendingValues*> m_pPending{nullptr};
    CPendingValues* m_pWriting = nullptr; // UI thread
};

// What the effect holds after a block: for every control the value the user set (a gliding
// control's target, not the value it has reached), bypass and joystick.
struct CEffectSnapshot {
    std::vector<float> m_fControl;
    bool m_bBypass = false;
    float m_fJoystickX = 0.0f;
    float m_fJoystickY = 0.0f;
    uint64_t m_uAppliedSerial = 0; // every UI change up to this serial is in the values
};

// Audio thread -> UI thread: a triple buffer. The audio thread writes a slot of its own and
// swaps it with the shared one; the UI thread swaps the shared one for its own when a newer
// one is there. Only the latest snapshot matters, so older ones are simply dropped.
class CAudioToUiSnapshots {
public:
    CAudioToUiSnapshots() = default;
    CAudioToUiSnapshots(const CAudioToUiSnapshots&) = delete;
    CAudioToUiSnapshots& operator=(const CAudioToUiSnapshots&) = delete;

    // Not while the audio thread may run.
    void allocate(std::size_t uControls)
    {
        for (CEffectSnapshot& s : m_Slots)
            s.m_fControl.assign(uControls, 0.0f);
        m_uWriteIndex = 0;
        m_uReadIndex = 1;
        m_uShared.store(2, std::memory_order_relaxed);
    }

    // The writer's slot. The UI thread may write too, while the audio thread does not run.
    CEffectSnapshot& writeSlot_rt() { return m_Slots[m_uWriteIndex]; }

    void publish_rt()
    {
        m_uWriteIndex = m_uShared.exchange(m_uWriteIndex | kFresh, std::memory_order_acq_rel) & kIndexMask;
    }

    const CEffectSnapshot& latest_ui()
    {
        if (m_uShared.load(std::memory_order_relaxed) & kFresh)
            m_uReadIndex = m_uShared.exchange(m_uReadIndex, std::memory_order_acq_rel) & kIndexMask;
        return m_Slots[m_uReadIndex];
    }

private:
    static constexpr unsigned int kIndexMask = 3u;
    static constexpr unsigned int kFresh = 4u;

    CEffectSnapshot m_Slots[3];
    std::atomic<unsigned int> m_uShared{2};
    unsigned int m_uWriteIndex = 0; // audio thread
    unsigned int m_uReadIndex = 1;  // UI thread
};

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
