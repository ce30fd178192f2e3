/*
 * Turns control list tables into display steps and runs them on the worker's link. step_of makes
 * each control_list_row into a vcp_list_item, or leaves it out when its condition fails or its
 * source gives nothing, and build_vcp_list collects the steps. run_control_rows sends a table in
 * parts, each ending at a row that pauses, and feeds what every part ran back into
 * control_list_inputs, so a later part's sources can use values an earlier part read.
 * run_closing_rows sends one row at a time and carries on past errors and stops.
 */
#include "jobs/control_list.h"

#include "display_protocol/basic_monitor.h"
#include "jobs/CPDLANConnectionObject.h"

// Only steps with result 0 are kept, and a later step on the same code replaces the earlier one,
// so read_value gives the last successful read. Every action other than kRead counts as a write,
// kWriteMax and kWriteHalfMax included.
void control_list_inputs::remember(const QList<vcp_list_item> &applied)
{
    for (const vcp_list_item &item : applied) {
        if (item.result != 0)
            continue;
        (item.action == vcp_list_item::kRead ? m_reads : m_writes).insert(item.code, item);
    }
}

// Gives nothing both when the code was never read and when every read of it failed, since failed
// reads are never remembered.
std::optional<qint32> control_list_inputs::read_value(int code) const
{
    const auto found = m_reads.constFind(code);
    return found == m_reads.cend() ? std::nullopt : std::optional<qint32>(found->value);
}

std::optional<qint32> control_list_inputs::read_maximum(int code) const
{
    const auto found = m_reads.constFind(code);
    return found == m_reads.cend() ? std::nullopt : std::optional<qint32>(found->max);
}

bool control_list_inputs::wrote(int code) const
{
    return m_writes.contains(code);
}

// A plain row: the action stays at the default kWrite, with no source, no read first and no pause.
control_list_row control_list_row::write(qint32 code, qint32 value, condition when)
{
    control_list_row row;
    row.code = code;
    row.constant = value;
    row.when = when;
    return row;
}

// Starts from a constant row with 0; once a source is set, step_of ignores the constant.
control_list_row control_list_row::write(qint32 code, value_source source, condition when)
{
    control_list_row row = write(code, 0, when);
    row.source = source;
    return row;
}

// Reuses the write row with constant 0 and replaces only its action.
control_list_row control_list_row::act(qint32 action, qint32 code, condition when)
{
    control_list_row row = write(code, 0, when);
    row.action = action;
    return row;
}

control_list_row control_list_row::read(qint32 code, condition when)
{
    return act(vcp_list_item::kRead, code, when);
}

// Copies the rows in the order given; a table listed twice has its rows repeated.
control_list_rows joined(std::initializer_list<control_list_rows> tables)
{
    control_list_rows all;
    for (const control_list_rows &table : tables)
        all.insert(all.end(), table.begin(), table.end());
    return all;
}

// The table is taken by value and the changed copy is returned, so a static table passed in stays
// as it is.
control_list_rows reading_first(control_list_rows table, bool read_first)
{
    for (control_list_row &row : table)
        row.read_first = read_first;
    return table;
}

namespace {

// The step of |row|, or nothing when the row is left out.
std::optional<vcp_list_item> step_of(const control_list_row &row, const control_list_inputs &inputs)
{
    // The condition is checked before the source, so no source runs for a row whose condition
    // fails.
    if (row.when && !row.when(inputs))
        return std::nullopt;
    qint32 value = row.constant;
    if (row.source) {
        const std::optional<qint32> taken = row.source(inputs);
        // A source that gives nothing drops the row; the constant is not written in its place.
        if (!taken)
            return std::nullopt;
        value = *taken;
    }
    return vcp_list_item::make(row.action, row.code, value, row.read_first);
}

} // namespace

// Every row is judged against |inputs| as they stand at the call, so no row sees what other steps
// of the same list read.
QList<vcp_list_item> build_vcp_list(const control_list_rows &rows, const control_list_inputs &inputs)
{
    QList<vcp_list_item> list;
    for (const control_list_row &row : rows) {
        if (const std::optional<vcp_list_item> step = step_of(row, inputs))
            list << *step;
    }
    return list;
}

// Example: rows A, B (pause 5000 ms), C, D make two calls of apply_vcp_list, A and B, then the
// pause, then C and D. A table without a pausing row runs in one call.
int run_control_rows(CPDLANConnectionObject &worker, const control_list_rows &rows, control_list_inputs &inputs,
                     bool progress, QList<vcp_list_item> *applied)
{
    if (applied)
        applied->clear();
    auto first = rows.cbegin();
    while (first != rows.cend()) {
        // The rows up to and including the next one that pauses.
        auto last = first;
        // Only a positive pause splits the list; zero or a negative value never does.
        while (last != rows.cend() && last->pause_after_ms <= 0)
            ++last;
        const control_list_row *pausing = last != rows.cend() ? &*last : nullptr;
        const auto end = pausing ? last + 1 : last;
        // The pausing row's own condition and source decide whether the pause happens: when that
        // row is left out, its part runs without it and no pause follows.
        const bool pauses = pausing && step_of(*pausing, inputs);
        // A value may come from what the part before the pause read.
        QList<vcp_list_item> list = build_vcp_list(control_list_rows(first, end), inputs);
        // An empty part makes no call to the link and counts as success.
        const int status = list.isEmpty() ? 0 : worker.link().apply_vcp_list(list, progress);
        // Remembered before the status is checked, so the successful steps of a failing part still
        // reach the inputs and |applied|.
        inputs.remember(list);
        if (applied)
            *applied << list;
        if (status != 0)
            return status;
        if (pauses) {
            if (pausing->pause_reports_status) {
                // Only the reporting sleep can end the run here; the link's pause returns nothing.
                if (const int stopped = worker.sleep_with_status(pausing->pause_after_ms))
                    return stopped;
            } else {
                worker.link().pause(static_cast<uint>(pausing->pause_after_ms));
            }
        }
        first = end;
    }
    return 0;
}

// Each row is built and sent alone, so a row's source sees what every earlier closing row read or
// wrote, and a failing row does not keep the later rows from being tried.
int run_closing_rows(CPDLANConnectionObject &worker, const control_list_rows &rows, control_list_inputs &inputs)
{
    basic_monitor &link = worker.link();
    const basic_monitor::restoring_scope restoring(link);
    int first_error = 0;
    for (const control_list_row &row : rows) {
        QList<vcp_list_item> list = build_vcp_list({row}, inputs);
        if (list.isEmpty())
            continue;
        const int status = link.apply_vcp_list(list, false);
        inputs.remember(list);
        if (status != 0) {
            // Keeps the first nonzero status; later errors are dropped.
            first_error = first_error != 0 ? first_error : status;
            continue;
        }
        // No pause follows a failed row, and none follows once a stop is requested; the remaining
        // rows still run.
        if (row.pause_after_ms <= 0 || worker.stop_requested())
            continue;
        if (row.pause_reports_status)
            worker.sleep_with_status(row.pause_after_ms);
        else
            link.pause_unless_stopped(static_cast<uint>(row.pause_after_ms));
    }
    return first_error;
}
