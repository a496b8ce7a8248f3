// Integrals of a solved problem over its elements, each element with its own
// shape functions and an integration rule of its order: the energy, the
// flux linkage of a coil, the Laplace force on conductors, the recovered
// (smoothed) field and the error estimate of the energy, and the weighted
// (volume) Maxwell stress over a band of elements.
//
// They take the problem explicitly (Solution: the mesh, its potentials and
// the materials), so that other programs can call them with their own data;
// solution_of() binds the post-processor's own blocks.
#pragma once

#include "common/table.hpp"

#include <functional>
#include <vector>

namespace post {

struct Run;

// A material at a field (negative gradient of the potential, or B for a
// vector potential): absolute permeability (permittivity for an electric
// problem) and remanence.
struct MaterialAt {
    double mu = 0.0;
    double bcx = 0.0, bcy = 0.0, bcr = 0.0, bct = 0.0;
    bool magnet = false, saturable = false;
};

// The solved problem as the integrals need it.
struct Solution {
    int ior = 1, iaxe = 0, ikind = 1, ncle = 10, nrtip = 0, imag = 0;
    int ne = 0;                                   // elements
    const common::Mat2<int>* no = nullptr;        // first order: nodes 1-4 (4th 0: triangle), material 5
    const common::Vec1<float>* x = nullptr;       // first-order nodes, metres
    const common::Vec1<float>* y = nullptr;
    const common::Vec1<float>* v = nullptr;       // stored potentials (2 pi r A for an axisymmetric A)
    const common::Vec1<float>* vi = nullptr;
    int nns = 0;
    const common::Mat2<int>* ktri = nullptr;      // second order: nodes 1-8, material 9
    const common::Vec1<float>* xcor = nullptr;
    const common::Vec1<float>* ycor = nullptr;
    const common::Vec1<float>* vs = nullptr;
    const common::Vec1<float>* vsi = nullptr;
    const common::Vec1<float>* cotri = nullptr;   // signed source number of each element
    // material m at field (fx, fy)
    std::function<MaterialAt(int m, double fx, double fy)> material;
    // energy density of saturable material m up to (h, b): the area left of its B-H curve
    std::function<double(int m, double h, double b)> curve_energy;
};

// The post-processor's loaded case.
Solution solution_of(const Run& r);

// One integration point of an element.
struct IntPoint {
    double x = 0, y = 0;
    double da = 0;            // area weight (m2)
    double dv = 0;            // volume weight: da, times 2 pi r when axisymmetric
    double hx = 0, hy = 0;    // negative gradient (for a vector potential B = (-hy, hx))
    double hxi = 0, hyi = 0;  // the same of the imaginary part
    double p = 0, pim = 0;    // the flux function (stored potential) for the linkage
};

// The integration points of element e: first order, the centroid of a
// triangle, of each of the four diagonal triangles of a quadrilateral (each
// with half its area), as the solver assembles it; second order, the 7-point
// rule of the 6-node triangle or the 2 x 2 Gauss rule of the 8-node
// quadrilateral, the solver's own rules.  rich: 3 points per first-order
// triangle (for the error estimate).
void element_points(const Solution& s, int e, std::vector<IntPoint>& pts, bool rich = false);
int element_material(const Solution& s, int e);

// Energy and coenergy (J/m or J); false for an electric problem.  For an
// electric problem (ikind 0, imag 0) electric_energy gives 1/2 int eps E^2.
bool magnetic_energy(const Solution& s, double& w, double& wc);
double electric_energy(const Solution& s);

// The relative error estimate of the energy: eta^2 / int(w |g|^2) with
// eta^2 = int(w |g* - g|^2), g* the recovered field (the element fields
// averaged at the nodes over the elements of the same material, then
// interpolated with the element's shape functions), w the reluctivity
// (permeability of a scalar potential).
struct ErrorEstimate {
    double eta2 = 0.0;       // int w |g* - g|^2 dV
    double norm2 = 0.0;      // int w |g|^2 dV
    double relative() const { return norm2 > 0.0 ? eta2 / norm2 : 0.0; }
};
ErrorEstimate energy_error(const Solution& s);

// The recovered field at the nodes (first-order corner nodes, or all
// second-order nodes), per element and local node: g*(e, j).
struct Recovered {
    std::vector<double> gx, gy;  // (e - 1) * 8 + j
    double x(int e, int j) const { return gx[static_cast<std::size_t>((e - 1) * 8 + j)]; }
    double y(int e, int j) const { return gy[static_cast<std::size_t>((e - 1) * 8 + j)]; }
};
Recovered recover(const Solution& s);

// Flux linkage of source k: sum of sign * int p dS over its elements, and
// its cross-section; the mean is the linkage per turn.
struct CoilSums {
    double phr = 0.0, phi = 0.0, area = 0.0;
};
CoilSums coil_sums(const Solution& s, int k);

// Laplace force J x B on a set of elements (signed sources taken at
// current density j A/m2 times their sign), and the centre of their area.
struct Laplace {
    double fx = 0.0, fy = 0.0, cx = 0.0, cy = 0.0, area = 0.0;
    int count = 0;
};
Laplace laplace_on(const Solution& s, const std::vector<int>& elements, double j);
// The elements of source k (either sign).
std::vector<int> source_elements(const Solution& s, int k);
// The conductor holding element seed: the elements connected to it (through
// shared nodes) that carry the same signed source.
std::vector<int> conductor_of(const Solution& s, int seed);

// The current density (A/m2) that source k carried in the solution, from
// the solved equations of the nodes that only its load reaches (least
// squares); 0 when it cannot be told (axisymmetric, complex, no such node).
double source_density(const Solution& s, int k);

// The weighted Maxwell stress on what a closed polygon (xs, ys, metres)
// holds: -int T . grad g dV over the elements that the polygon crosses,
// g = 1 at the nodes inside, 0 outside (vacuum stress, 1 / mu0); with
// ramp > 0 falling linearly to 0 over that distance outside the polygon,
// with ramp < 0 rising linearly from 0 on the polygon to 1 at -ramp inside
// it (a wider band: less of the discretisation error near the line, but it
// must stay in air).  Also from the recovered field, for the estimate.
struct BandForce {
    double fx = 0.0, fy = 0.0, torque = 0.0;   // torque about the origin
    double fxs = 0.0, fys = 0.0;               // from the recovered field
    int elements = 0;                          // elements of the band
    bool magnetic_band = false;                // a band element is not of relative permeability 1
    double charge = 0.0;                       // electric problem: enclosed charge, -int D . grad g dV
};
BandForce band_force(const Solution& s, const std::vector<double>& xs, const std::vector<double>& ys, double mu0,
                     double eps0, double ramp = 0.0);

// The ramp of band_force for a closed polygon, the band widened into the
// free air (no magnetic material, magnet, conductor or boundary of the
// mesh) around the line: outwards over the polygon's size (its bounding
// box's diagonal) when the free air reaches half as far again outside it;
// else inwards up to the nearest body it holds (negative); 0 when a body
// touches the line (one layer of elements).  Spread over many layers, g
// takes the error of the element fields over a wide region, away from the
// bodies outside, whose fields the line integral sees worst.
double band_width(const Solution& s, const std::vector<double>& xs, const std::vector<double>& ys, double mu0);

// True when (x, y) lies inside the closed polygon (crossing count).
bool inside_polygon(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y);

// The same test for many points against one polygon of many sides (the
// pieces of polar arcs): its sides sorted into horizontal slabs, so that a
// point meets only those of its own slab; the answers are inside_polygon's.
class PolygonIndex {
public:
    PolygonIndex(const std::vector<double>& xs, const std::vector<double>& ys);
    bool inside(double x, double y) const;

private:
    const std::vector<double>& xs_;
    const std::vector<double>& ys_;
    double y0_ = 0.0, h_ = 1.0;
    std::vector<std::vector<int>> slab_;   // sides (from point i - 1 to point i) meeting each slab
};

} // namespace post
