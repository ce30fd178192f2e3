#pragma once

#include <QtTest>

#include <cstddef>

// The data rows of a test that runs every case with every answer: one row a
// pair, named "<case>, <answer>", with the columns "case_index" and
// |answer_column| holding the pair's indexes. Each element has a name.
template <typename Case, std::size_t N, typename Answer, std::size_t M>
void add_case_answer_rows(const Case (&cases)[N], const Answer (&answers)[M], const char *answer_column)
{
    QTest::addColumn<int>("case_index");
    QTest::addColumn<int>(answer_column);
    for (int c = 0; c < int(N); ++c) {
        for (int a = 0; a < int(M); ++a)
            QTest::addRow("%s, %s", cases[c].name, answers[a].name) << c << a;
    }
}
