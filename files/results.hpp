// The result blocks of the problem file (codes 260 to 360), after the
// problem data: one owner of their layout for the programs that write them
// (the solver, the sample writer) and the one that reads them (the
// post-processor).  Each writer emits its header and its data groups on the
// codec's output unit (codec::hinout must name the stream); each reader takes
// the groups of a block whose header was just read, on the codec's input
// unit, and reports a group cut short naming the file.
#pragma once

#include "common/table.hpp"

#include <initializer_list>
#include <iosfwd>
#include <string_view>

namespace files {

// What one stored case carries beside its potentials.
struct CaseData {
    int nlepas = 0;          // step number (320, 330)
    int nnsbm = 0;           // extra unknowns stored after the node values (330)
    float xlect = 0.0f;      // time or frequency (310, 320, 330)
    float rot[4] = {};       // 330: xlect1 (rotor angle), rro, rrd, ttro
};

// ---- writers ----
void write_block260(std::ostream& os, int numors, int iaxe, int ikind, int nrtip);
void write_block270(std::ostream& os, int numors, int npas);
void write_block280(std::ostream& os, int numors, int ior);
void write_block300(std::ostream& os, int numors, int ncle);
void write_block310(std::ostream& os, int numors, float xlect);
void write_block320(std::ostream& os, int numors, int nlepas, float xlect);
void write_block330(std::ostream& os, int numors, const CaseData& c);
// Block 340 of n nodes: each list holds `len` values (n, or n + nnsbm).
void write_block340(std::ostream& os, int numors, int n, int len, std::initializer_list<const float*> lists);
// The mesh of a rotation step: n elements (nodes 1..4 and material), n nodes.
void write_block350(std::ostream& os, int numors, int n, const common::Mat2<int>& no);
void write_block360(std::ostream& os, int numors, int n, const float* x, const float* y);
void write_end(std::ostream& os);

// ---- readers (the header was read; fname names the file in messages) ----
void read_block260(std::string_view fname, int& iaxe, int& ikind, int& nrtip);
int read_block270(std::string_view fname);
int read_block280(std::string_view fname);
int read_block300(std::string_view fname);
void read_block310(std::string_view fname, CaseData& c);
void read_block320(std::string_view fname, CaseData& c);
void read_block330(std::string_view fname, CaseData& c);
// One list of `len` reals of block 340 into tab[0 .. len-1].
void read_block340_list(std::string_view fname, float* tab, int len);
// Block 350 into no(1..n, 1..5); block 360 into x(1..n), y(1..n).
void read_block350(std::string_view fname, int n, common::Mat2<int>& no);
void read_block360(std::string_view fname, int n, common::Vec1<float>& x, common::Vec1<float>& y);

} // namespace files
