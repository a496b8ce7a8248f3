/*
 * Defines the one run-wide instance of each shared block that blocks.hpp declares.
 */
#include "blocks.hpp"

namespace solver {

bdados_block bdados;
bcont_block bcont;
sourjt_block sourjt;
bband_block bband;
fichsd_block fichsd;
result_block result;
sscomum_block sscomum;
files::bmater_block bmater;
files::tipoc_block tipoc;
files::MatLib nmmat;

} // namespace solver
