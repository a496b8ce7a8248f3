# pvbatch examples/paraview_picture.py NAME.vtu PICTURE.png
# A solved problem exported by nmexport as ParaView shows it: the flux
# density |B| by element, with 16 flux lines (lines of equal potential).
import sys

from paraview.simple import (ColorBy, Contour, GetActiveViewOrCreate, GetColorTransferFunction,
                             GetScalarBar, ResetCamera, SaveScreenshot, Show, XMLUnstructuredGridReader)

vtu, png = sys.argv[1], sys.argv[2]
grid = XMLUnstructuredGridReader(FileName=[vtu])
grid.UpdatePipeline()
view = GetActiveViewOrCreate('RenderView')
view.ViewSize = [900, 700]
view.OrientationAxesVisibility = 0
view.Background = [1, 1, 1]
try:
    view.UseColorPaletteForBackground = 0
except AttributeError:
    pass
shown = Show(grid, view)
ColorBy(shown, ('CELLS', 'B_magnitude'))
lut = GetColorTransferFunction('B_magnitude')
lut.ApplyPreset('Turbo', True)
shown.RescaleTransferFunctionToDataRange(True)
bar = GetScalarBar(lut, view)
bar.Title = '|B| (T)'
bar.ComponentTitle = ''
bar.TitleColor = bar.LabelColor = [0, 0, 0]
shown.SetScalarBarVisibility(view, True)
lo, hi = grid.PointData['potential'].GetRange()
lines = Contour(Input=grid, ContourBy=['POINTS', 'potential'],
                Isosurfaces=[lo + (hi - lo) * (k + 0.5) / 16 for k in range(16)])
drawn = Show(lines, view)
ColorBy(drawn, None)
drawn.AmbientColor = drawn.DiffuseColor = [0, 0, 0]
drawn.LineWidth = 1.0
view.InteractionMode = '2D'
ResetCamera()
view.CameraParallelScale = view.CameraParallelScale * 0.8
SaveScreenshot(png, view, ImageResolution=[900, 700])
