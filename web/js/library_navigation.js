// The page side of web/detour/NavModule.h: Recast/Detour calls carried out by the
// @recast-navigation/wasm module (FrostmineNav.R, loaded by navigation.js before the game starts).
// The module has its own memory: "ours" below is the game's heap (HEAPU8), "theirs" the module's
// (R.HEAPU8, fetched anew after every allocation, since its memory may grow). Objects of the
// module are kept in a table and named to the game by a small integer id.
mergeInto(LibraryManager.library, {
  $FmNav: {
    objs: [null],
    free: [],
    R: function () {
      if (!FrostmineNav.R) throw new Error('Recast/Detour is not loaded');
      return FrostmineNav.R;
    },
    put: function (obj, release) {
      var id = FmNav.free.length ? FmNav.free.pop() : FmNav.objs.length;
      FmNav.objs[id] = { obj: obj, release: release };
      return id;
    },
    get: function (id) {
      var e = FmNav.objs[id];
      if (!e) throw new Error('navigation object ' + id + ' is gone');
      return e.obj;
    },
    ctx: null,
    recast: null,
    detour: null,
    builder: null,
    crowdUtils: null,
    filter: null,
    tools: function () {
      var R = FmNav.R();
      if (!FmNav.recast) {
        FmNav.ctx = new R.rcContext();
        FmNav.recast = new R.Recast();
        FmNav.detour = new R.Detour();
        FmNav.builder = new R.DetourNavMeshBuilder();
        FmNav.crowdUtils = new R.CrowdUtils();
        FmNav.filter = new R.dtQueryFilter();
      }
      return R;
    },
    vec: function (ptr) {
      return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]];
    },
    putVec: function (ptr, v) {
      HEAPF32[ptr >> 2] = v.x;
      HEAPF32[(ptr >> 2) + 1] = v.y;
      HEAPF32[(ptr >> 2) + 2] = v.z;
    },
    // A module array (FloatArray, IntArray, ...) holding `count` elements copied from our heap.
    array: function (Type, ptr, count, bytesPer) {
      var R = FmNav.R();
      var a = new R[Type]();
      a.resize(count);
      if (count > 0) R.HEAPU8.set(HEAPU8.subarray(ptr, ptr + count * bytesPer), a.getDataPointer());
      return a;
    },
    dropArray: function (a) {
      a.free();
      FmNav.R().destroy(a);
    },
    setFilter: function (include, exclude) {
      FmNav.filter.setIncludeFlags(include & 0xffff);
      FmNav.filter.setExcludeFlags(exclude & 0xffff);
      return FmNav.filter;
    },
  },

  fm_nav_available__deps: ['$FmNav'],
  fm_nav_available: function () {
    return typeof FrostmineNav !== 'undefined' && FrostmineNav.R ? 1 : 0;
  },
  fm_nav_drop__deps: ['$FmNav'],
  fm_nav_drop: function (id) {
    var e = FmNav.objs[id];
    if (!e) return;
    if (e.release) e.release(e.obj);
    FmNav.objs[id] = null;
    FmNav.free.push(id);
  },
  fm_nav_pointer__deps: ['$FmNav'],
  fm_nav_pointer: function (id) { return FmNav.R().getPointer(FmNav.get(id)); },

  // --- raw memory of the module ---
  fm_nav_alloc__deps: ['$FmNav'],
  fm_nav_alloc: function (bytes) { return FmNav.R()._malloc(bytes); },
  fm_nav_release__deps: ['$FmNav'],
  fm_nav_release: function (ptr) { if (ptr) FmNav.R()._free(ptr); },
  fm_nav_put__deps: ['$FmNav'],
  fm_nav_put: function (ours, theirs, bytes) {
    FmNav.R().HEAPU8.set(HEAPU8.subarray(ours, ours + bytes), theirs);
  },
  fm_nav_get__deps: ['$FmNav'],
  fm_nav_get: function (theirs, ours, bytes) {
    HEAPU8.set(FmNav.R().HEAPU8.subarray(theirs, theirs + bytes), ours);
  },

  // --- Recast ---
  fm_rc_heightfield__deps: ['$FmNav'],
  fm_rc_heightfield: function (width, height, bmin, bmax, cs, ch) {
    var R = FmNav.tools();
    var hf = FmNav.recast.allocHeightfield();
    if (!FmNav.recast.createHeightfield(FmNav.ctx, hf, width, height, FmNav.vec(bmin), FmNav.vec(bmax), cs, ch)) {
      FmNav.recast.freeHeightfield(hf);
      return 0;
    }
    return FmNav.put(hf, function (o) { FmNav.recast.freeHeightfield(o); });
  },
  fm_rc_rasterize__deps: ['$FmNav'],
  fm_rc_rasterize: function (hf, verts, nv, tris, areas, nt, mergeThr) {
    FmNav.tools();
    var v = FmNav.array('FloatArray', verts, 3 * nv, 4);
    var t = FmNav.array('IntArray', tris, 3 * nt, 4);
    var a = FmNav.array('UnsignedCharArray', areas, nt, 1);
    var ok = FmNav.recast.rasterizeTriangles(FmNav.ctx, v, nv, t, a, nt, FmNav.get(hf), mergeThr);
    FmNav.dropArray(v);
    FmNav.dropArray(t);
    FmNav.dropArray(a);
    return ok ? 1 : 0;
  },
  fm_rc_filter_low_hanging__deps: ['$FmNav'],
  fm_rc_filter_low_hanging: function (hf, climb) {
    FmNav.tools();
    FmNav.recast.filterLowHangingWalkableObstacles(FmNav.ctx, climb, FmNav.get(hf));
  },
  fm_rc_filter_low_height__deps: ['$FmNav'],
  fm_rc_filter_low_height: function (hf, height) {
    FmNav.tools();
    FmNav.recast.filterWalkableLowHeightSpans(FmNav.ctx, height, FmNav.get(hf));
  },
  fm_rc_compact__deps: ['$FmNav'],
  fm_rc_compact: function (hf, walkableHeight, walkableClimb) {
    FmNav.tools();
    var chf = FmNav.recast.allocCompactHeightfield();
    if (!FmNav.recast.buildCompactHeightfield(FmNav.ctx, walkableHeight, walkableClimb, FmNav.get(hf), chf)) {
      FmNav.recast.freeCompactHeightfield(chf);
      return 0;
    }
    return FmNav.put(chf, function (o) { FmNav.recast.freeCompactHeightfield(o); });
  },
  fm_rc_erode__deps: ['$FmNav'],
  fm_rc_erode: function (chf, radius) {
    FmNav.tools();
    return FmNav.recast.erodeWalkableArea(FmNav.ctx, radius, FmNav.get(chf)) ? 1 : 0;
  },
  fm_rc_distance_field__deps: ['$FmNav'],
  fm_rc_distance_field: function (chf) {
    FmNav.tools();
    return FmNav.recast.buildDistanceField(FmNav.ctx, FmNav.get(chf)) ? 1 : 0;
  },
  fm_rc_regions__deps: ['$FmNav'],
  fm_rc_regions: function (chf, borderSize, minRegionArea, mergeRegionArea) {
    FmNav.tools();
    return FmNav.recast.buildRegions(FmNav.ctx, FmNav.get(chf), borderSize, minRegionArea, mergeRegionArea) ? 1 : 0;
  },
  fm_rc_contours__deps: ['$FmNav'],
  fm_rc_contours: function (chf, maxError, maxEdgeLen, flags) {
    FmNav.tools();
    var cset = FmNav.recast.allocContourSet();
    if (!FmNav.recast.buildContours(FmNav.ctx, FmNav.get(chf), maxError, maxEdgeLen, cset, flags)) {
      FmNav.recast.freeContourSet(cset);
      return 0;
    }
    return FmNav.put(cset, function (o) { FmNav.recast.freeContourSet(o); });
  },
  fm_rc_polymesh__deps: ['$FmNav'],
  fm_rc_polymesh: function (cset, nvp) {
    FmNav.tools();
    var pm = FmNav.recast.allocPolyMesh();
    if (!FmNav.recast.buildPolyMesh(FmNav.ctx, FmNav.get(cset), nvp, pm)) {
      FmNav.recast.freePolyMesh(pm);
      return 0;
    }
    return FmNav.put(pm, function (o) { FmNav.recast.freePolyMesh(o); });
  },
  fm_rc_detail__deps: ['$FmNav'],
  fm_rc_detail: function (pm, chf, sampleDist, sampleMaxError) {
    FmNav.tools();
    var dm = FmNav.recast.allocPolyMeshDetail();
    if (!FmNav.recast.buildPolyMeshDetail(FmNav.ctx, FmNav.get(pm), FmNav.get(chf), sampleDist, sampleMaxError, dm)) {
      FmNav.recast.freePolyMeshDetail(dm);
      return 0;
    }
    return FmNav.put(dm, function (o) { FmNav.recast.freePolyMeshDetail(o); });
  },
  // Tile data from a dtNavMeshCreateParams laid out in the module's memory at `params`; the
  // tile's size goes to *sizeOut and its data stays in the module until fm_nav_drop(id).
  fm_dt_create_data__deps: ['$FmNav'],
  fm_dt_create_data: function (params, sizeOut) {
    var R = FmNav.tools();
    var res = FmNav.builder.createNavMeshData(R.wrapPointer(params, R.dtNavMeshCreateParams));
    if (!res.success) return 0;
    var data = res.navMeshData;
    HEAP32[sizeOut >> 2] = data.size;
    return FmNav.put(data, function (o) { FmNav.dropArray(o); });
  },
  fm_dt_array_data__deps: ['$FmNav'],
  fm_dt_array_data: function (id) { return FmNav.get(id).getDataPointer(); },
  // The module's view of a dtNavMeshCreateParams at `params`, for the layout check.
  fm_dt_params_check__deps: ['$FmNav'],
  fm_dt_params_check: function (params, out) {
    var R = FmNav.tools();
    var p = R.wrapPointer(params, R.dtNavMeshCreateParams);
    HEAP32[out >> 2] = p.vertCount;
    HEAP32[(out >> 2) + 1] = p.polyCount;
    HEAP32[(out >> 2) + 2] = p.detailTriCount;
    HEAPF32[(out >> 2) + 3] = p.walkableClimb;
    HEAPF32[(out >> 2) + 4] = p.ch;
    HEAP32[(out >> 2) + 5] = p.buildBvTree ? 1 : 0;
  },

  // --- Detour: mesh and queries ---
  fm_dt_navmesh__deps: ['$FmNav'],
  fm_dt_navmesh: function (data, size) {
    var R = FmNav.tools();
    // The mesh takes the data (Detour frees it with the mesh); the array wrapper is left alone.
    var a = FmNav.array('UnsignedCharArray', data, size, 1);
    var nm = new R.NavMesh();
    if (!nm.initSolo(a)) {
      FmNav.dropArray(a);
      nm.destroy();
      return 0;
    }
    return FmNav.put(nm, function (o) { o.destroy(); });
  },
  fm_dt_poly_ref_base__deps: ['$FmNav'],
  fm_dt_poly_ref_base: function (nm) {
    var m = FmNav.get(nm);
    return m.getPolyRefBase(m.getTile(0)) >>> 0;
  },
  fm_dt_query__deps: ['$FmNav'],
  fm_dt_query: function (nm, maxNodes) {
    var R = FmNav.tools();
    var q = new R.NavMeshQuery();
    if (!FmNav.detour.statusSucceed(q.init(FmNav.get(nm), maxNodes))) {
      q.destroy();
      return 0;
    }
    var scratch = {
      ref: new R.UnsignedIntRef(), over: new R.BoolRef(), pt: new R.Vec3(), count: new R.IntRef(),
      path: new R.UnsignedIntArray(), corners: new R.FloatArray(), flags: new R.UnsignedCharArray(),
      refs: new R.UnsignedIntArray(),
    };
    return FmNav.put({ q: q, s: scratch }, function (o) {
      ['path', 'corners', 'flags', 'refs'].forEach(function (k) { FmNav.dropArray(o.s[k]); });
      ['ref', 'over', 'pt', 'count'].forEach(function (k) { R.destroy(o.s[k]); });
      o.q.destroy();
    });
  },
  fm_dt_find_nearest__deps: ['$FmNav'],
  fm_dt_find_nearest: function (query, center, ext, include, exclude, refOut, ptOut) {
    var e = FmNav.get(query);
    var st = e.q.findNearestPoly(FmNav.vec(center), FmNav.vec(ext), FmNav.setFilter(include, exclude),
                                 e.s.ref, e.s.pt, e.s.over);
    HEAPU32[refOut >> 2] = e.s.ref.value;
    if (ptOut) FmNav.putVec(ptOut, e.s.pt);
    return st >>> 0;
  },
  fm_dt_find_path__deps: ['$FmNav'],
  fm_dt_find_path: function (query, startRef, endRef, spos, epos, include, exclude, pathOut, countOut, maxPath) {
    var e = FmNav.get(query);
    var R = FmNav.R();
    e.s.path.resize(maxPath);
    var st = e.q.findPath(startRef >>> 0, endRef >>> 0, FmNav.vec(spos), FmNav.vec(epos),
                          FmNav.setFilter(include, exclude), e.s.path, maxPath);
    var n = Math.min(e.s.path.size, maxPath);
    HEAP32[countOut >> 2] = n;
    if (n > 0) HEAPU8.set(R.HEAPU8.subarray(e.s.path.getDataPointer(), e.s.path.getDataPointer() + 4 * n), pathOut);
    return st >>> 0;
  },
  fm_dt_closest_point__deps: ['$FmNav'],
  fm_dt_closest_point: function (query, ref, pos, out, overOut) {
    var e = FmNav.get(query);
    var st = e.q.closestPointOnPoly(ref >>> 0, FmNav.vec(pos), e.s.pt, e.s.over);
    FmNav.putVec(out, e.s.pt);
    if (overOut) HEAPU8[overOut] = e.s.over.value ? 1 : 0;
    return st >>> 0;
  },
  fm_dt_straight_path__deps: ['$FmNav'],
  fm_dt_straight_path: function (query, spos, epos, path, npath, vertsOut, flagsOut, refsOut, countOut, maxCorners, options) {
    var e = FmNav.get(query);
    var R = FmNav.R();
    var p = FmNav.array('UnsignedIntArray', path, npath, 4);
    e.s.corners.resize(3 * maxCorners);
    e.s.flags.resize(maxCorners);
    e.s.refs.resize(maxCorners);
    var st = e.q.findStraightPath(FmNav.vec(spos), FmNav.vec(epos), p, e.s.corners, e.s.flags, e.s.refs,
                                  e.s.count, maxCorners, options);
    FmNav.dropArray(p);
    var n = Math.max(0, Math.min(e.s.count.value, maxCorners));
    HEAP32[countOut >> 2] = n;
    var heap = R.HEAPU8;
    if (vertsOut) HEAPU8.set(heap.subarray(e.s.corners.getDataPointer(), e.s.corners.getDataPointer() + 12 * n), vertsOut);
    if (flagsOut) HEAPU8.set(heap.subarray(e.s.flags.getDataPointer(), e.s.flags.getDataPointer() + n), flagsOut);
    if (refsOut) HEAPU8.set(heap.subarray(e.s.refs.getDataPointer(), e.s.refs.getDataPointer() + 4 * n), refsOut);
    return st >>> 0;
  },
  fm_dt_move_along_surface__deps: ['$FmNav'],
  fm_dt_move_along_surface: function (query, startRef, start, end, include, exclude, out) {
    var e = FmNav.get(query);
    var R = FmNav.R();
    var visited = new R.UnsignedIntArray();
    visited.resize(16);
    var st = e.q.moveAlongSurface(startRef >>> 0, FmNav.vec(start), FmNav.vec(end),
                                  FmNav.setFilter(include, exclude), e.s.pt, visited, 16);
    FmNav.dropArray(visited);
    FmNav.putVec(out, e.s.pt);
    return st >>> 0;
  },

  // --- DetourCrowd ---
  fm_dt_crowd__deps: ['$FmNav'],
  fm_dt_crowd: function (nm, maxAgents, maxRadius) {
    FmNav.tools();
    var crowd = FmNav.detour.allocCrowd();
    if (!crowd.init(maxAgents, maxRadius, FmNav.get(nm).getNavMesh())) {
      FmNav.detour.freeCrowd(crowd);
      return 0;
    }
    return FmNav.put(crowd, function (o) { FmNav.detour.freeCrowd(o); });
  },
  // `params` is a dtCrowdAgentParams laid out in the module's memory.
  fm_dt_crowd_add__deps: ['$FmNav'],
  fm_dt_crowd_add: function (crowd, pos, params) {
    var R = FmNav.R();
    return FmNav.get(crowd).addAgent(FmNav.vec(pos), R.wrapPointer(params, R.dtCrowdAgentParams));
  },
  fm_dt_crowd_set_params__deps: ['$FmNav'],
  fm_dt_crowd_set_params: function (crowd, idx, params) {
    var R = FmNav.R();
    FmNav.get(crowd).updateAgentParameters(idx, R.wrapPointer(params, R.dtCrowdAgentParams));
  },
  fm_dt_crowd_remove__deps: ['$FmNav'],
  fm_dt_crowd_remove: function (crowd, idx) { FmNav.get(crowd).removeAgent(idx); },
  fm_dt_crowd_request__deps: ['$FmNav'],
  fm_dt_crowd_request: function (crowd, idx, ref, pos) {
    return FmNav.get(crowd).requestMoveTarget(idx, ref >>> 0, FmNav.vec(pos)) ? 1 : 0;
  },
  fm_dt_crowd_reset__deps: ['$FmNav'],
  fm_dt_crowd_reset: function (crowd, idx) { return FmNav.get(crowd).resetMoveTarget(idx) ? 1 : 0; },
  fm_dt_crowd_update__deps: ['$FmNav'],
  fm_dt_crowd_update: function (crowd, dt) { FmNav.get(crowd).update(dt, null); },
  fm_dt_crowd_agent__deps: ['$FmNav'],
  fm_dt_crowd_agent: function (crowd, idx) {
    return FmNav.R().getPointer(FmNav.get(crowd).getAgent(idx));
  },
  // Puts agent `idx` at `pos` on the mesh (its path is dropped, as Detour's teleport does).
  fm_dt_crowd_teleport__deps: ['$FmNav'],
  fm_dt_crowd_teleport: function (crowd, idx, pos, ext, include, exclude) {
    FmNav.tools();
    FmNav.crowdUtils.agentTeleport(FmNav.get(crowd), idx, FmNav.vec(pos), FmNav.vec(ext),
                                   FmNav.setFilter(include, exclude));
  },
  // The module's own view of agent `idx`, for the layout check: npos, vel, ncorners, targetState.
  fm_dt_agent_check__deps: ['$FmNav'],
  fm_dt_agent_check: function (crowd, idx, out) {
    var ag = FmNav.get(crowd).getAgent(idx);
    for (var i = 0; i < 3; ++i) {
      HEAPF32[(out >> 2) + i] = ag.get_npos(i);
      HEAPF32[(out >> 2) + 3 + i] = ag.get_vel(i);
    }
    HEAP32[(out >> 2) + 6] = ag.ncorners;
    HEAP32[(out >> 2) + 7] = ag.targetState;
    HEAPF32[(out >> 2) + 8] = ag.params.radius;
    HEAPF32[(out >> 2) + 9] = ag.params.maxSpeed;
  },
});
