// The material coefficient of an element: relative permeability for the
// scalar potential, relative reluctivity for the vector potential.
#include "nmstat.hpp"

namespace solver {

namespace {

// Loads material m from the library on its first use.
void ensure_loaded(int m)
{
    if (bmater.matct(m) == 1) return;
    const files::LoadRules rules{bmater.xm0, 1e-20f, 10};
    if (!files::load_material(nmmat, m, bmater, tipoc, rules)) files::stop_no_material(m);
}

} // namespace

int material_of(int i)
{
    const int m = bdados.ktri(i, bband.ior == 1 ? 5 : 9);
    ensure_loaded(m);
    return m;
}

void perm(int i, float /*hx*/, float /*hy*/, float& xmu, float& dxmu, int ikind, int /*nrtip*/, float& xcond,
          float& xvelx, float& xvely)
{
    const int m = material_of(i);
    // Linear law (linear runs, linear materials and magnets); the curve laws
    // of saturable materials in a non-linear run come with the non-linear
    // iteration.
    xmu = ikind == 0 ? bmater.xmui(m) : 1.0f / bmater.xmui(m);
    dxmu = 0.0f;
    xcond = bmater.cond(m);
    xvelx = bmater.velx(m);
    xvely = bmater.vely(m);
}

} // namespace solver
