// The model taken out of Gmsh: the file opened (a .geo is meshed in 2D),
// its nodes, the elements of its physical surfaces, the segments of its
// physical curves and the periodic correspondence of its curves' nodes.
#include "nmmesh.hpp"

#include <gmsh.h>

#include <cmath>
#include <fstream>
#include <set>
#include <unordered_map>

namespace nmmesh {

namespace {

// Gmsh's own explanation of its last failure, when it gave one.
std::string gmsh_error()
{
    std::string last;
    try {
        gmsh::logger::getLastError(last);
    } catch (...) {
    }
    if (last.empty()) {
        std::vector<std::string> log;
        try {
            gmsh::logger::get(log);
        } catch (...) {
        }
        for (const auto& l : log)
            if (l.rfind("Error", 0) == 0) last = l;
    }
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
    return last;
}

// Runs a Gmsh call; a failure is refused with `what` and Gmsh's reason.
template <class F>
void call(const std::string& what, F f)
{
    try {
        f();
    } catch (const Refused&) {
        throw;
    } catch (...) {
        const std::string why = gmsh_error();
        throw Refused(what + (why.empty() ? std::string() : " (" + why + ")"));
    }
}

// Gmsh stays initialised while the model is read and is finalised after.
struct Session {
    Session(const std::vector<std::string>& args)
    {
        std::vector<std::string> a{"nmmesh"};
        a.insert(a.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        gmsh::initialize(static_cast<int>(a.size()), argv.data(), false);
        gmsh::option::setNumber("General.Terminal", 0);
        gmsh::option::setNumber("General.AbortOnError", 2);
        gmsh::logger::start();
    }
    ~Session() { gmsh::finalize(); }
};

} // namespace

Model read_gmsh(const std::string& path, const std::vector<std::string>& gmsh_args)
{
    // Gmsh opens a missing file as an empty model: say what is wrong.
    if (!std::ifstream(path)) throw Refused("the file " + path + " cannot be opened");
    Session session(gmsh_args);
    Model m;
    call("the file " + path + " is not a model or mesh Gmsh can read", [&] { gmsh::open(path); });
    std::vector<std::pair<int, int>> solids, surfaces;
    gmsh::model::getEntities(solids, 3);
    if (!solids.empty()) throw Refused("the model " + path + " is three-dimensional: nmmesh reads plane models");
    gmsh::model::getEntities(surfaces, 2);
    if (surfaces.empty()) throw Refused("the file " + path + " holds no surface to mesh (not a 2D model or mesh)");

    // A model without a surface mesh is meshed here; every mesh is made
    // first order (the solver raises it to second order itself).
    std::vector<int> types;
    std::vector<std::vector<std::size_t>> etags, enodes;
    gmsh::model::mesh::getElements(types, etags, enodes, 2, -1);
    std::size_t count = 0;
    for (const auto& t : etags) count += t.size();
    if (count == 0) call("Gmsh could not mesh " + path, [] { gmsh::model::mesh::generate(2); });
    call("Gmsh could not make the mesh of " + path + " first order", [] { gmsh::model::mesh::setOrder(1); });

    std::vector<std::size_t> ntags;
    std::vector<double> coord, param;
    gmsh::model::mesh::getNodes(ntags, coord, param, -1, -1, false, false);
    std::unordered_map<std::size_t, int> index;
    double size = 0.0;
    for (std::size_t i = 0; i < ntags.size(); ++i) {
        index[ntags[i]] = static_cast<int>(i);
        m.x.push_back(coord[3 * i]);
        m.y.push_back(coord[3 * i + 1]);
        size = std::max({size, std::fabs(coord[3 * i]), std::fabs(coord[3 * i + 1])});
    }
    for (std::size_t i = 0; i < ntags.size(); ++i)
        if (std::fabs(coord[3 * i + 2]) > 1e-9 * std::max(size, 1.0))
            throw Refused("the mesh of " + path + " does not lie in the plane z = 0");
    auto node = [&](std::size_t tag) {
        const auto it = index.find(tag);
        if (it == index.end()) throw Refused("the mesh of " + path + " refers to a node it does not hold");
        return it->second;
    };

    // Physical surfaces, each surface of the model in exactly one.
    std::vector<std::pair<int, int>> groups;
    std::map<int, std::string> owner;   // surface tag -> its physical surface's name
    gmsh::model::getPhysicalGroups(groups, 2);
    for (const auto& [dim, tag] : groups) {
        Surface s;
        s.tag = tag;
        gmsh::model::getPhysicalName(dim, tag, s.name);
        if (s.name.empty()) s.name = std::to_string(tag);
        std::vector<int> ents;
        gmsh::model::getEntitiesForPhysicalGroup(dim, tag, ents);
        for (int ent : ents) {
            if (owner.count(ent))
                throw Refused("surface " + std::to_string(ent) + " is in two physical surfaces, \"" + owner[ent] +
                              "\" and \"" + s.name + "\"");
            owner[ent] = s.name;
            gmsh::model::mesh::getElements(types, etags, enodes, 2, ent);
            for (std::size_t t = 0; t < types.size(); ++t) {
                const int k = types[t] == 2 ? 3 : types[t] == 3 ? 4 : 0;
                if (k == 0)
                    throw Refused("surface " + std::to_string(ent) + " holds elements other than triangles and " +
                                  "quadrangles (Gmsh type " + std::to_string(types[t]) + ")");
                for (std::size_t e = 0; e < etags[t].size(); ++e) {
                    std::array<int, 4> c{-1, -1, -1, -1};
                    for (int j = 0; j < k; ++j) c[static_cast<std::size_t>(j)] = node(enodes[t][e * static_cast<std::size_t>(k) + static_cast<std::size_t>(j)]);
                    s.elements.push_back(c);
                }
            }
        }
        m.surfaces.push_back(std::move(s));
    }
    if (!groups.empty())
        for (const auto& [dim, tag] : surfaces)
            if (!owner.count(tag))
                throw Refused("surface " + std::to_string(tag) + " is in no physical surface: put it in one named " +
                              "M<material> or M<material> S<source>");

    // The segments of a curve of the model.
    auto segments = [&](int tag) {
        std::vector<std::array<int, 2>> segs;
        gmsh::model::mesh::getElements(types, etags, enodes, 1, tag);
        for (std::size_t t = 0; t < types.size(); ++t) {
            if (types[t] != 1) continue;
            for (std::size_t e = 0; e < etags[t].size(); ++e) segs.push_back({node(enodes[t][2 * e]), node(enodes[t][2 * e + 1])});
        }
        return segs;
    };
    gmsh::model::getPhysicalGroups(groups, 1);
    for (const auto& [dim, tag] : groups) {
        Curve c;
        c.tag = tag;
        gmsh::model::getPhysicalName(dim, tag, c.name);
        if (c.name.empty()) c.name = std::to_string(tag);
        std::vector<int> ents;
        gmsh::model::getEntitiesForPhysicalGroup(dim, tag, ents);
        for (int ent : ents) c.pieces.push_back(segments(ent));
        m.curves.push_back(std::move(c));
    }

    // Periodic curves: their segments, and the master of each of their
    // nodes (the end points' correspondence comes with the points).
    for (int dim : {0, 1}) {
        std::vector<std::pair<int, int>> ents;
        gmsh::model::getEntities(ents, dim);
        for (const auto& [d, tag] : ents) {
            int master = tag;
            std::vector<std::size_t> slaves, masters;
            std::vector<double> affine;
            try {
                gmsh::model::mesh::getPeriodicNodes(d, tag, master, slaves, masters, affine, false);
            } catch (...) {
                continue;
            }
            if (master == tag || slaves.empty()) continue;
            for (std::size_t i = 0; i < slaves.size() && i < masters.size(); ++i)
                m.master[node(slaves[i])] = node(masters[i]);
            if (d == 1)
                for (const auto& s : segments(tag)) m.periodic_segments.push_back(s);
        }
    }
    return m;
}

} // namespace nmmesh
