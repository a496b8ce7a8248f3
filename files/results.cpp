/*
 * Writes and reads the result blocks that follow the problem data. Each writer puts its header
 * through write_header on os, then emits its data groups with the codec's afh* calls, which take
 * no stream, so the codec's output unit must already name os. Each reader takes the groups of a
 * block whose header next_block just read, with read_ints and read_reals, in the order the writer
 * put them. Readers refuse header values that would mislead the reading of later blocks, naming
 * the file and ending the program.
 */
#include "results.hpp"

#include "codec/cdhex.hpp"
#include "common/textfile.hpp"
#include "problem.hpp"

#include <string>

#include <vector>

namespace files {

using namespace codec;

void write_block260(std::ostream& os, int numors, int iaxe, int ikind, int nrtip)
{
    write_header(os, 260, 1, numors);
    afhi1(iaxe);
    afhi1(ikind);
    afhi1(nrtip);
}

void write_block270(std::ostream& os, int numors, int npas)
{
    write_header(os, 270, 1, numors);
    afhi1(npas);
}

void write_block280(std::ostream& os, int numors, int ior)
{
    write_header(os, 280, 1, numors);
    afhi1(ior);
}

void write_block300(std::ostream& os, int numors, int ncle)
{
    write_header(os, 300, 1, numors);
    afhi1(ncle);
}

void write_block310(std::ostream& os, int numors, float xlect)
{
    write_header(os, 310, 1, numors);
    afhr1(xlect);
}

void write_block320(std::ostream& os, int numors, int nlepas, float xlect)
{
    write_header(os, 320, 2, numors);
    afhi1(nlepas);
    afhr1(xlect);
}

void write_block330(std::ostream& os, int numors, const CaseData& c)
{
    // The count 7 is the values of the block: two integers and five reals, in two groups.
    write_header(os, 330, 7, numors);
    afhi2(c.nlepas, c.nnsbm);
    afhr5(c.xlect, c.rot[0], c.rot[1], c.rot[2], c.rot[3]);
}

void write_block340(std::ostream& os, int numors, int n, int len, std::initializer_list<const float*> lists)
{
    write_header(os, 340, n, numors);
    // One group of len reals per list; the header counts n nodes, while len may be n + nnsbm.
    for (const float* l : lists) afhrt(l, len);
}

void write_block350(std::ostream& os, int numors, int n, const common::Mat2<int>& no)
{
    write_header(os, 350, n, numors);
    std::vector<int> col(static_cast<std::size_t>(n));
    // Five integer groups, one per column (four corners, then the material), the order
    // read_int_columns reads them back with ncols 5.
    for (int j = 1; j <= 5; ++j) {
        for (int e = 1; e <= n; ++e) col[static_cast<std::size_t>(e - 1)] = no(e, j);
        afhit(col.data(), n);
    }
}

void write_block360(std::ostream& os, int numors, int n, const float* x, const float* y)
{
    write_header(os, 360, n, numors);
    afhrt(x, n);
    afhrt(y, n);
}

// Block 999 carries no data, so its count and index are 0.
void write_end(std::ostream& os) { write_header(os, 999, 0, 0); }

namespace {

// A value of a result header that cannot be what the file says it is.
[[noreturn]] void header_fault(std::string_view fname, int code, const std::string& what)
{
    common::file_fault(fname, "block " + std::to_string(code) + " " + what + " (the file is damaged)");
}

} // namespace

void read_block260(std::string_view fname, int& iaxe, int& ikind, int& nrtip)
{
    // Three one-integer groups, in the order write_block260 writes them.
    read_ints(&iaxe, 1, fname, 260);
    read_ints(&ikind, 1, fname, 260);
    read_ints(&nrtip, 1, fname, 260);
    // The geometry and the potential decide how every value is read and
    // computed: anything but 0 or 1 would be drawn as one and computed as
    // the other.
    if (iaxe != 0 && iaxe != 1)
        header_fault(fname, 260, "gives the geometry " + std::to_string(iaxe) + " (0 plane, 1 axisymmetric)");
    if (ikind != 0 && ikind != 1)
        header_fault(fname, 260, "gives the potential " + std::to_string(ikind) + " (0 scalar, 1 vector)");
}

namespace {

// Reads a single one-integer group; read_ints ends the program on a short group, so the returned
// value is always one the file held.
int one_int(std::string_view fname, int code)
{
    int v = 0;
    read_ints(&v, 1, fname, code);
    return v;
}

} // namespace

int read_block270(std::string_view fname) { return one_int(fname, 270); }
int read_block280(std::string_view fname)
{
    const int ior = one_int(fname, 280);
    if (ior != 1 && ior != 2) header_fault(fname, 280, "gives the element order " + std::to_string(ior) + " (1 or 2)");
    return ior;
}
int read_block300(std::string_view fname) { return one_int(fname, 300); }

void read_block310(std::string_view fname, CaseData& c) { read_reals(&c.xlect, 1, fname, 310); }

void read_block320(std::string_view fname, CaseData& c)
{
    read_ints(&c.nlepas, 1, fname, 320);
    read_reals(&c.xlect, 1, fname, 320);
}

void read_block330(std::string_view fname, CaseData& c)
{
    // Two groups, the integers first and then the reals, matching afhi2 and afhr5 in
    // write_block330.
    int iv[2];
    float rv[5];
    read_ints(iv, 2, fname, 330);
    read_reals(rv, 5, fname, 330);
    c.nlepas = iv[0];
    c.nnsbm = iv[1];
    // nnsbm lengthens each block 340 list to n + nnsbm, so a negative count is refused.
    if (c.nnsbm < 0)
        header_fault(fname, 330, "gives a negative count of extra unknowns (" + std::to_string(c.nnsbm) + ")");
    c.xlect = rv[0];
    for (int k = 0; k < 4; ++k) c.rot[k] = rv[k + 1];
}

void read_block340_list(std::string_view fname, float* tab, int len) { read_reals(tab, len, fname, 340); }

void read_block350(std::string_view fname, int n, common::Mat2<int>& no) { read_int_columns(no, n, 5, fname, 350); }

void read_block360(std::string_view fname, int n, common::Vec1<float>& x, common::Vec1<float>& y)
{
    // The caller sizes x and y to at least n first, as post_scan does.
    read_reals(x.data(), n, fname, 360);
    read_reals(y.data(), n, fname, 360);
}

} // namespace files
