! Prints number fields through real Fortran edit descriptors, one line each:
!   <descriptor> <value as float bits> [<field>]
! The C++ formatter is checked against this table (fortran_formats.txt).
program fortran_formats
  implicit none
  character(len=8), parameter :: rfmt(16) = [character(len=8) :: &
       'E10.4', 'E9.3', 'E8.3', 'E10.3', 'E12.5', 'E9.4', 'E7.1', 'E14.7', &
       'F7.3', 'F10.4', 'F6.2', 'F4.3', 'F5.1', 'F8.0', 'F12.6', 'F3.1']
  integer, parameter :: nv = 28
  integer :: bits(nv) = [ int(Z'00000000'), int(Z'3F800000'), int(Z'BF800000'), int(Z'3F000000'), &
       int(Z'3DCCCCCD'), int(Z'447A0000'), int(Z'C47A0000'), int(Z'4640E6B6'), int(Z'B9016F00'), &
       int(Z'0DA24260'), int(Z'7F7FFFFF'), int(Z'411FFFAC'), int(Z'3F7FFCB9'), int(Z'4CEB79A3'), &
       int(Z'BD4CCCCD'), int(Z'3E000000'), int(Z'40200000'), int(Z'3D800000'), int(Z'501502F9'), &
       int(Z'AEDBE6FF'), int(Z'3F9E0652'), int(Z'42C80000'), int(Z'C2C80000'), int(Z'3C23D70A'), &
       int(Z'BF7FFCB9'), int(Z'3A83126F'), int(Z'40490FDA'), int(Z'34D6BF95') ]
  integer :: ivals(12) = [0, 1, -1, 9, 10, 99, -99, 100, 999, -1000, 12345, 2147483647]
  character(len=8), parameter :: ifmt(5) = [character(len=8) :: 'I1', 'I2', 'I3', 'I5', 'I8']
  character(len=64) :: f, out
  real :: v
  integer :: i, k
  do k = 1, size(rfmt)
    f = '(' // trim(rfmt(k)) // ')'
    do i = 1, nv
      v = transfer(bits(i), v)
      write(out, f) v
      write(*, '(A,1X,Z8.8,1X,"[",A,"]")') trim(rfmt(k)), bits(i), trim(out)
    end do
  end do
  do k = 1, size(ifmt)
    f = '(' // trim(ifmt(k)) // ')'
    do i = 1, size(ivals)
      write(out, f) ivals(i)
      write(*, '(A,1X,I0,1X,"[",A,"]")') trim(ifmt(k)), ivals(i), trim(out)
    end do
  end do
end program
