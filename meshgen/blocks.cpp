/*
 * Defines the single instance of each shared data block declared in blocks.hpp.
 */
#include "blocks.hpp"

namespace meshgen {

area_block area;
reg1_block reg1;
reg_block reg;
raux_block raux;
segme_block segme;
bpi_block bpi;
fichsd_block fichsd;
fichd_block fichd;

} // namespace meshgen
