#include "display_protocol/link_change_record.h"

#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/found_controls.h"
#include "display_protocol/link_status.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The patch generators' level registers are not recorded: what they hold
// shows only while a generator is on, and the generators themselves (0x2C3,
// 0x2C8) are recorded and given back.
constexpr int kPatternLevels[] = {
    control_code::kPagedLevelRed,  control_code::kPagedLevelGreen,  control_code::kPagedLevelBlue,
    control_code::kExpertLevelRed, control_code::kExpertLevelGreen, control_code::kExpertLevelBlue,
    control_code::kEngineLevelRed, control_code::kEngineLevelGreen, control_code::kEngineLevelBlue,
};

// The patch generators, which show a patch in front of the picture while
// on (1 off, 2 on).
constexpr int kPatchGenerators[] = {control_code::kPatchGenerator, control_code::kEnginePatchGenerator};
constexpr int kPatchOff = 1;

// The engine's procedure controls are commands, not values: a procedure
// selected and left changes nothing, one started changes what the engine
// holds in a way no value written back undoes.
constexpr int kEngineProcedureCommands[] = {control_code::kEngineProcedure, control_code::kEngineState};

template <std::size_t N>
bool listed(const int (&codes)[N], int code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// What a give-back says of a control whose read before its first write
// ended with |status|: the display's own "not supported", or that the read
// failed (an error answer, a damaged reply, none at all).
int unread_status(int status)
{
    return status == basic_monitor::kNotSupported ? int(basic_monitor::kNotSupported)
                                                  : int(basic_monitor::kEarlierValueUnread);
}

// Whether the display answered a command that ended with |status|, whether
// it took it or not.
bool answered(int status)
{
    return status == link_status::kOk || status == basic_monitor::kNotSupported || status == link_status::kRefused
           || status == link_status::kResultNotZero;
}

// While one lives, what the record itself writes to |link| is not recorded,
// and each command makes one attempt, stopped or not.
class own_writes
{
public:
    explicit own_writes(basic_monitor &link)
        : m_unrecorded(link, nullptr), m_restoring(link), m_link(link), m_attempts(link.get_retry_count())
    {
        m_link.set_retry_count(1);
    }
    ~own_writes() { m_link.set_retry_count(m_attempts); }
    own_writes(const own_writes &) = delete;
    own_writes &operator=(const own_writes &) = delete;

private:
    const basic_monitor::change_recording m_unrecorded;
    const basic_monitor::restoring_scope m_restoring;
    basic_monitor &m_link;
    int m_attempts;
};

} // namespace

bool link_change_record::records(int code)
{
    return !listed(kPatternLevels, code) && !listed(kEngineProcedureCommands, code);
}

int link_change_record::written_at(int code) const
{
    for (int i = 0; i < m_changes.size(); ++i)
        if (m_changes.at(i).code == code)
            return i;
    return -1;
}

bool link_change_record::needs_found_value(int code) const
{
    return m_giving_back && records(code) && !m_read.contains(code) && written_at(code) < 0;
}

void link_change_record::note_read(int code, int value)
{
    if (records(code) && written_at(code) < 0)
        m_read.insert(code, value);
}

void link_change_record::note_unread(int code, int status)
{
    if (records(code) && written_at(code) < 0)
        m_unread.insert(code, unread_status(status));
}

void link_change_record::note_write(int code, int value)
{
    if (code == control_code::kEngineState)
        m_unrestorable = true;
    if (!records(code))
        return;
    const int at = written_at(code);
    if (at >= 0) {
        m_changes[at].left = value;
        return;
    }
    const found_settings::control before = found_before(code);
    m_changes << change{code, before.value, before.unread, value};
}

found_settings::control link_change_record::found_before(int code) const
{
    found_settings::control found;
    found.code = code;
    const auto read = m_read.constFind(code);
    if (read != m_read.constEnd())
        found.value = *read;
    else
        found.unread = m_unread.value(code, basic_monitor::kEarlierValueUnread);
    return found;
}

void link_change_record::note_coming_write(int code)
{
    if (!m_giving_back || !records(code) || written_at(code) >= 0)
        return;
    const found_settings::control found = found_before(code);
    // Nothing else can be read back after a crash; the run's own give-back
    // still has it.
    if (!found_controls::keeps(found))
        return;
    const int kept = m_found.index_of(code);
    if (kept >= 0 && m_found.controls.at(kept) == found)
        return;
    // A write the display refused left the control as it was: a later read
    // may have found it since.
    if (kept >= 0)
        m_found.controls[kept] = found;
    else
        m_found.controls << found;
    if (m_keeper)
        m_keeper(m_found);
}

void link_change_record::note_coming_save()
{
    if (!m_giving_back || m_found.saved)
        return;
    m_found.saved = true;
    if (m_keeper)
        m_keeper(m_found);
}

void link_change_record::note_unrestorable_write()
{
    m_unrestorable = true;
}

void link_change_record::note_save()
{
    m_saved = true;
}

bool link_change_record::display_changed() const
{
    return m_lost || m_unrestorable || !m_changes.isEmpty();
}

void link_change_record::note_give_back_status(int status)
{
    if (m_give_back_status == link_status::kOk)
        m_give_back_status = status;
}

bool link_change_record::give_back(basic_monitor &link)
{
    write_back(link);
    return !m_lost;
}

void link_change_record::write_back(basic_monitor &link)
{
    const QList<change> changes = std::exchange(m_changes, {});
    const bool saved = std::exchange(m_saved, false);
    bool whole = !m_unrestorable;
    m_read.clear();
    m_unread.clear();
    m_give_back_status = link_status::kOk;
    const own_writes own(link);
    int unanswered = link_status::kOk;
    for (auto it = changes.crbegin(); it != changes.crend() && unanswered == link_status::kOk; ++it) {
        if (!it->found) {
            // The read before the write failed: the display does not hold
            // what it held, and the task that gives back has not ended well.
            whole = false;
            note_give_back_status(it->unread);
            // A patch left on would hide the picture, whatever it held.
            if (!listed(kPatchGenerators, it->code))
                continue;
        }
        uint value = static_cast<uint>(it->found.value_or(kPatchOff));
        const int status = link.set_vcp(it->code, value);
        if (!answered(status))
            unanswered = status;
        whole = whole && status == link_status::kOk;
        note_give_back_status(status);
        // What goes back next must find the engine switched back.
        if (it->code == control_code::kEngineSwitch && unanswered == link_status::kOk)
            link.settle_engine_switch();
    }
    if (saved && unanswered == link_status::kOk) {
        const int status = link.save_current_settings();
        note_give_back_status(status);
        whole = whole && status == link_status::kOk;
        if (!answered(status))
            unanswered = status;
    } else if (saved) {
        whole = false;
    }
    m_lost = m_lost || !whole;
}

void link_change_record::switch_patches_off(basic_monitor &link)
{
    const own_writes own(link);
    for (const change &c : qAsConst(m_changes)) {
        const bool found_on = c.found && *c.found != kPatchOff;
        if (!listed(kPatchGenerators, c.code) || c.left == kPatchOff || found_on)
            continue;
        uint off = kPatchOff;
        // A display that leaves it unanswered is given nothing more.
        if (!answered(link.set_vcp(c.code, off)))
            return;
    }
}

link_change_record::cut_give_back link_change_record::give_back_cut_run(basic_monitor &link,
                                                                        const found_settings &found)
{
    cut_give_back back;
    back.left = found;
    const auto not_taken = [&back](int status, int control) {
        back.status = status;
        back.control = control;
        return back;
    };
    const own_writes own(link);
    while (!back.left.controls.isEmpty()) {
        const found_settings::control &c = back.left.controls.constLast();
        // A control whose earlier value no read found cannot go back; a
        // generator goes off all the same.
        if (c.value || listed(kPatchGenerators, c.code)) {
            if (const int status = write_found(link, c.code, c.value))
                return not_taken(status, c.code);
        }
        back.left.controls.removeLast();
    }
    if (back.left.saved) {
        if (const int status = link.save_current_settings())
            return not_taken(status, kSaveControl);
        back.left.saved = false;
    }
    for (const int generator : kPatchGenerators) {
        if (found.index_of(generator) < 0) {
            if (const int status = write_found(link, generator, std::nullopt))
                return not_taken(status, generator);
        }
    }
    return back;
}

int link_change_record::write_found(basic_monitor &link, int code, std::optional<int> value)
{
    uint written = static_cast<uint>(value.value_or(kPatchOff));
    const int status = link.set_vcp(code, written);
    if (code == control_code::kEngineSwitch && status == link_status::kOk)
        link.settle_engine_switch();
    // A generator switched off with no value found may be one the display
    // lacks; a value found is back only once the display took it.
    if (!value && status == basic_monitor::kNotSupported)
        return link_status::kOk;
    return status;
}
