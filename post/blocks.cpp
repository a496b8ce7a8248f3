/*
 * Defines the one instance of each shared block and the material tables, which post-processor code
 * reaches as these globals.
 */
#include "blocks.hpp"

namespace post {

cmn1_block cmn1;
cmn11_block cmn11;
cmn22_block cmn22;
cmn3_block cmn3;
cmn4_block cmn4;
cmn44_block cmn44;
cmn5_block cmn5;
parm1_block parm1;
files::bmater_block bmater;
files::tipoc_block tipoc1;
files::tipoc_block tipot;
bterm_block bterm;
bdess_block bdess;
fichsd_block fichsd;
bcores_block bcores;

} // namespace post
